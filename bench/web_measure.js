// Measures the web page in Debian's headless Chromium and prints the figures (a browser is not
// something a Google Benchmark can drive): the page's transfer size, compressed; the time from
// the start of loading to qmcfg's first frame; a key handled and drawn; the main thread's busy
// time and animation frames while qmcfg waits for a key (the browser's own Performance
// metrics); qmcnv converting a 64 KB listing in the page against the native binary.
//
//   node bench/web_measure.js SITE QMCNV     (SITE: build/web of `make web`; QMCNV: build/qmcnv)
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { spawnSync } = require('child_process');
const h = require('../tests/web/harness');

const [site, qmcnv] = process.argv.slice(2).map((p) => path.resolve(p));
const driver = path.join(__dirname, '..', 'tests', 'web');
const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const ms = (x) => `${x.toFixed(2)} ms`;

function transfer() {
  let raw = 0, gzip = 0;
  for (const f of fs.readdirSync(site)) {
    const bytes = fs.readFileSync(path.join(site, f));
    const packed = zlib.gzipSync(bytes, { level: 9 }).length;
    raw += bytes.length;
    gzip += packed;
    console.log(`  ${f}: ${bytes.length} bytes, ${packed} gzip`);
  }
  console.log(`page transfer: ${raw} bytes, ${gzip} bytes gzip-compressed (target <= 1048576)`);
}

// A listing of `size` bytes at most, whole lines: the largest corpus listing over and over,
// each copy's lines numbered 20000 further on (its jumps still land in the first copy).
function bigsource(size) {
  const file = path.join(__dirname, '..', 'tests', 'corpus', 'basic-games', '84_superstartrek.bas');
  const text = fs.readFileSync(file, 'latin1');
  let out = '';
  for (let k = 0; out.length < size; ++k)
    out += text.replace(/^(\d+)/gm, (n) => String(Number(n) + k * 20000));
  return Buffer.from(out.slice(0, out.lastIndexOf('\n', size) + 1), 'latin1');
}

// 64 KB (65,519 bytes is the most the program takes): English, and its Korean form cut to
// the same size.
const SIZE = 64000;

function nativeconvert(args, bytes, runs) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'qm-web-bench-'));
  fs.writeFileSync(path.join(dir, 'BIG.BAS'), bytes);
  const times = [];
  let out = null;
  for (let i = 0; i < runs; ++i) {
    const t0 = process.hrtime.bigint();
    const r = spawnSync(qmcnv, [...args, 'BIG.BAS', 'OUT.BAS'], { cwd: dir, env: { PATH: process.env.PATH, LANG: 'C' } });
    times.push(Number(process.hrtime.bigint() - t0) / 1e6);
    if (r.status !== 0) throw new Error(`native qmcnv: ${r.stderr}`);
    out = fs.readFileSync(path.join(dir, 'OUT.BAS'));
  }
  fs.rmSync(dir, { recursive: true, force: true });
  return { time: median(times), out };
}

async function pageconvert(page, args, bytes, runs) {
  return page.evaluate(async ({ args, data, runs }) => {
    const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
    const times = [];
    let size = 0;
    for (let i = 0; i < runs; ++i) {
      const t0 = performance.now();
      const r = await qmpage.runqmcnv(args, 'BIG.BAS', bytes);
      const out = r.read('BIG.BAS');
      times.push(performance.now() - t0);
      size = out ? out.length : -1;
    }
    times.sort((a, b) => a - b);
    return { time: times[Math.floor(times.length / 2)], size };
  }, { args, data: bytes.toString('base64'), runs });
}

async function firstframes(browser, server, loads) {
  const times = [];
  for (let i = 0; i < loads; ++i) {
    const context = await browser.newContext();  // a cold cache each time
    const page = await context.newPage();
    await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
    await h.until(page, () => window.qmpage && window.qmpage.cfg.frames > 0);
    times.push(await page.evaluate(() => window.qmpage.cfg.firstframe));
    await context.close();
  }
  return times;
}

// From a key given to the page to the frame drawn for it: the main menu's first item opened
// and closed again.
async function keytimes(page, pairs) {
  return page.evaluate(async (pairs) => {
    const cfg = window.qmpage.cfg;
    const frontend = cfg.module.qmweb;
    const present = frontend.present;
    let drawn = null;
    frontend.present = (...a) => { present(...a); if (drawn) { const d = drawn; drawn = null; d(); } };
    const times = [];
    for (let i = 0; i < pairs * 2; ++i) {
      const t0 = performance.now();
      await new Promise((resolve) => { drawn = resolve; window.qmpage.push('key', i % 2 ? 'Esc' : 'Enter'); });
      times.push(performance.now() - t0);
      await new Promise((resolve) => setTimeout(resolve, 5));
    }
    frontend.present = present;
    return times;
  }, pairs);
}

async function idle(page, seconds) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const metric = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const frames0 = await page.evaluate(() => [window.rafcount, window.qmpage.cfg.frames]);
  const before = await metric();
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const after = await metric();
  const frames1 = await page.evaluate(() => [window.rafcount, window.qmpage.cfg.frames]);
  const busy = (after.TaskDuration - before.TaskDuration) * 1000;
  const wall = (after.Timestamp - before.Timestamp) * 1000;
  console.log(`waiting for a key, ${seconds} s: main thread busy ${ms(busy)} of ${ms(wall)} ` +
              `(${(100 * busy / wall).toFixed(3)}% CPU; the driver's own metric calls included), ` +
              `script ${ms((after.ScriptDuration - before.ScriptDuration) * 1000)}, ` +
              `${frames1[0] - frames0[0]} animation frames requested, ${frames1[1] - frames0[1]} pictures drawn`);
}

(async () => {
  transfer();
  const server = await h.serve(site);
  const browser = await h.launch(driver);
  try {
    const loads = await firstframes(browser, server, 7);
    console.log(`qmcfg's first frame after the page starts loading: median ${ms(median(loads))}, ` +
                `${loads.map((t) => t.toFixed(0)).join(' ')} ms (target <= 300 ms)`);

    const context = await browser.newContext();
    await context.addInitScript(() => {
      window.rafcount = 0;
      const raf = window.requestAnimationFrame.bind(window);
      window.requestAnimationFrame = (f) => { ++window.rafcount; return raf(f); };
    });
    const page = await context.newPage();
    await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
    await h.until(page, () => window.qmpage && window.qmpage.cfg.frames > 0);
    await h.idle(page);
    const keys = await keytimes(page, 25);
    console.log(`a key handled and drawn: median ${ms(median(keys))}, worst ${ms(Math.max(...keys))} ` +
                `over ${keys.length} keys (target <= 5 ms)`);
    await h.idle(page);
    await idle(page, 5);

    const english = bigsource(SIZE);
    const korean = nativeconvert(['-e'], bigsource(SIZE * 0.95), 1).out;
    const cut = korean.subarray(0, korean.lastIndexOf(0x0a, SIZE) + 1);
    for (const args of [['-e'], ['-k']]) {
      const source = args[0] === '-k' ? cut : english;
      const nat = nativeconvert(args, source, 15);
      await pageconvert(page, args, source, 2);  // the engine warmed up
      const web = await pageconvert(page, args, source, 15);
      if (web.size !== nat.out.length) throw new Error(`the page wrote ${web.size} bytes, native ${nat.out.length}`);
      console.log(`qmcnv ${args[0]} on ${source.length} bytes: page ${ms(web.time)} (a fresh instance, ` +
                  `file system and conversion), native ${ms(nat.time)} (process start to end), ` +
                  `${(web.time / nat.time).toFixed(2)}x (target <= 3x)`);
    }
    await context.close();
  } finally {
    await browser.close();
    server.close();
  }
})();
