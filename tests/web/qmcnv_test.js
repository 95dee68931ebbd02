// qmcnv in the page against the native program: every corpus listing and example in the
// three codes, both directions, opened in the page, its options set and converted, must offer
// for download the native program's bytes under its name, with its status; clicked through
// the controls, the browser's download is the same file; a failure shows its place.
//
//   node qmcnv_test.js SITE DRIVER QMCNV SOURCE_DIR WORK
'use strict';
const fs = require('fs');
const path = require('path');
const { execFileSync, spawn, spawnSync } = require('child_process');
const os = require('os');
const h = require('./harness');

const { site, driver, rest } = h.args();
const [qmcnv, source, work] = rest.map((p) => path.resolve(p));
const checks = new h.Checks('qmcnv in the page');

fs.rmSync(work, { recursive: true, force: true });
fs.mkdirSync(work, { recursive: true });

// The native program as the page runs it: ARGS NAME NAME in a folder holding NAME. The file
// it wrote is the new one in the folder, or NAME itself written over.
function native(args, name, bytes) {
  const dir = fs.mkdtempSync(path.join(work, 'n'));
  fs.writeFileSync(path.join(dir, name), bytes);
  const r = spawnSync(qmcnv, [...args, name, name], { cwd: dir, env: { PATH: process.env.PATH, LANG: 'C' } });
  return collect(dir, name, r.status, r.stderr.toString());
}

// What a run in `dir` left (and the folder removed).
function collect(dir, name, status, messages) {
  const written = fs.readdirSync(dir).filter((f) => f !== name);
  const outname = written.length === 1 ? written[0] : name;
  const out = path.join(dir, outname);
  const result = { status, messages, outname,
                   out: status === 0 && fs.existsSync(out) ? fs.readFileSync(out) : null };
  fs.rmSync(dir, { recursive: true, force: true });
  return result;
}

// The same as native, run beside the page's work, a few at a time.
const pool = { free: Math.max(2, os.cpus().length), waiting: [] };
async function nativelater(args, name, bytes) {
  if (pool.free === 0) await new Promise((resolve) => pool.waiting.push(resolve));
  else --pool.free;
  try {
    const dir = fs.mkdtempSync(path.join(work, 'n'));
    fs.writeFileSync(path.join(dir, name), bytes);
    const r = await new Promise((resolve) => {
      const child = spawn(qmcnv, [...args, name, name], { cwd: dir, env: { PATH: process.env.PATH, LANG: 'C' },
                                                         stdio: ['ignore', 'ignore', 'pipe'] });
      let stderr = '';
      child.stderr.on('data', (d) => { stderr += d; });
      child.on('close', (status) => resolve({ status, stderr }));
    });
    return collect(dir, name, r.status, r.stderr);
  } finally {
    if (pool.waiting.length) pool.waiting.shift()();
    else ++pool.free;
  }
}

function iconv(bytes, from, to) {
  try {
    return execFileSync('iconv', ['-f', from, '-t', to], { input: bytes, stdio: ['pipe', 'pipe', 'ignore'] });
  } catch (e) {
    return null;  // a character the code lacks
  }
}

// Each listing in Johab (its Korean form, made by the native program), UTF-8 and CP949;
// the examples as they are; a text of symbols and hanja, which need the generated table.
function sources() {
  const list = [];
  const corpus = path.join(source, 'tests', 'corpus', 'basic-games');
  for (const file of fs.readdirSync(corpus).filter((f) => /\.bas$/i.test(f)).sort()) {
    const english = fs.readFileSync(path.join(corpus, file));
    const korean = native(['-e', '-q'], file, english).out;
    if (!checks.check(korean, `${file}: the native program made no Korean form`)) continue;
    list.push({ name: file, bytes: korean });
    const utf8 = iconv(korean, 'JOHAB', 'UTF-8');
    const cp949 = iconv(korean, 'JOHAB', 'CP949');
    if (utf8) list.push({ name: file.replace(/\.bas$/i, '-utf8.bas'), bytes: utf8 });
    if (cp949) list.push({ name: file.replace(/\.bas$/i, '-cp949.bas'), bytes: cp949 });
  }
  const examples = path.join(source, 'examples');
  for (const file of fs.readdirSync(examples).filter((f) => /\.bas$/i.test(f)).sort())
    list.push({ name: file, bytes: fs.readFileSync(path.join(examples, file)) });
  const symbols = Buffer.from('10 PRINT "漢字 ※ ★ ○ → ± ㈜ ① ㉠ ⅰ Ω ы ぁ ア 人間"\r\n20 출력 "한자 韓國"\r\n');
  list.push({ name: 'SYMBOLS.BAS', bytes: symbols });
  list.push({ name: 'SYMBOLS-CP949.BAS', bytes: iconv(symbols, 'UTF-8', 'CP949') });
  list.push({ name: 'SYMBOLS-JOHAB', bytes: iconv(symbols, 'UTF-8', 'JOHAB') });
  return list;
}

// The page as a visitor uses it: the file opened, the options set as `args` says, Convert;
// what Download would give (its bytes and name), the status and the report.
async function inpage(page, args, name, bytes) {
  return page.evaluate(async ({ args, name, data }) => {
    const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
    await qmpage.openfile(new File([bytes], name));
    document.querySelector(`input[name=direction][value="${args[0]}"]`).checked = true;
    document.getElementById('opt-c').checked = args.includes('-c');
    document.getElementById('opt-v').checked = args.includes('-v');
    document.getElementById('opt-in').value = '';
    document.getElementById('opt-out').value = args.includes('-t') ? args[args.indexOf('-t') + 1] : '';
    const r = await qmpage.convert();
    const out = qmpage.cnv.result;
    let text = '';
    if (out) for (let i = 0; i < out.length; i += 8192) text += String.fromCharCode(...out.subarray(i, i + 8192));
    return { status: r.status, messages: r.messages, out: out ? btoa(text) : null, name: qmpage.cnv.resultname };
  }, { args, name, data: Buffer.from(bytes).toString('base64') });
}

async function bothways(page) {
  let compared = 0;
  const cases = [];
  for (const s of sources())
    for (const args of [['-k'], ['-e'], ['-k', '-c', '-t', 'utf8'], ['-e', '-v', '-t', 'cp949']])
      cases.push({ s, args, want: nativelater(args, s.name, s.bytes) });
  for (const { s, args, want: wanted } of cases) {
    {
      const got = await inpage(page, args, s.name, s.bytes);
      const want = await wanted;
      const what = `${s.name} ${args.join(' ')}`;
      checks.check(got.status === want.status, `${what}: status ${got.status}, native ${want.status}: ${got.messages}`);
      const same = (got.out === null && want.out === null) ||
                   (got.out !== null && want.out !== null && Buffer.from(got.out, 'base64').equals(want.out));
      checks.check(same, `${what}: the output differs from the native program's`);
      checks.check(got.out === null || got.name === want.outname, `${what}: offered as ${got.name}, native ${want.outname}`);
      ++compared;
    }
  }
  console.log(`${compared} conversions compared with the native program`);
}

// Through the controls: open, choose, convert, download.
async function controls(page) {
  const file = path.join(source, 'examples', 'grades-utf8.bas');
  await page.setInputFiles('#cnv-file', file);
  await h.until(page, () => document.getElementById('cnv-source').value.length > 0);
  await page.check('input[name=direction][value="-k"]');
  await page.uncheck('#opt-c');
  await page.uncheck('#opt-v');
  await page.selectOption('#opt-out', 'cp949');
  await page.click('#cnv-convert');
  await h.until(page, () => !document.getElementById('cnv-download').disabled);
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#cnv-download')]);
  const got = fs.readFileSync(await download.path());
  const want = native(['-k', '-t', 'cp949'], 'grades-utf8.bas', fs.readFileSync(file));
  checks.check(want.out && got.equals(want.out), 'the downloaded file differs from the native output');
  checks.check(download.suggestedFilename() === 'grades-utf8.bas', `downloaded as ${download.suggestedFilename()}`);
  const shown = await page.inputValue('#cnv-result');
  checks.check(shown.includes('\n') && /[가-힣]/.test(shown), 'the result is shown as text');

  // A name without an extension is written with .BAS, as the native program names it.
  await page.setInputFiles('#cnv-file', { name: 'NOEXT', mimeType: 'text/plain', buffer: Buffer.from('10 PRINT 1\n') });
  await h.until(page, () => document.getElementById('cnv-source').value.length > 0);
  await page.selectOption('#opt-out', '');
  await page.click('#cnv-convert');
  await h.until(page, () => !document.getElementById('cnv-download').disabled);
  const [second] = await Promise.all([page.waitForEvent('download'), page.click('#cnv-download')]);
  const named = native(['-k'], 'NOEXT', Buffer.from('10 PRINT 1\n')).outname;
  checks.check(named === 'NOEXT.BAS' && second.suggestedFilename() === named,
               `downloaded as ${second.suggestedFilename()}, native ${named}`);
}

// A string left open: the report names line 2, column 4 as the native program does, and the
// text shows the place marked.
async function failure(page) {
  const text = '10 PRINT 1\n20 PRINT "open\n30 END\n';
  await page.fill('#cnv-source', text);
  await page.click('#cnv-convert');
  await page.waitForSelector('#cnv-marked:not([hidden]) mark.error');
  const report = await page.textContent('#cnv-report');
  const want = native(['-k'], 'PROGRAM.BAS', Buffer.from(text));
  const at = /line (\d+), column (\d+)/.exec(want.messages);
  checks.check(at, `the native program names no place: ${want.messages}`);
  if (!at) return;
  checks.check(report.includes(at[0]), `the page's report lacks "${at[0]}": ${report}`);
  const marked = await page.evaluate(() => {
    const pre = document.getElementById('cnv-marked');
    const mark = pre.querySelector('mark');
    const before = pre.textContent.slice(0, pre.textContent.indexOf(mark.textContent, 0));
    return { before: pre.textContent.split(mark.textContent)[0], char: mark.textContent, prefix: before };
  });
  const lines = marked.before.split('\n');
  checks.check(lines.length === Number(at[1]) && Array.from(lines[lines.length - 1]).length + 1 === Number(at[2]),
               `the mark stands at line ${lines.length}, column ${Array.from(lines[lines.length - 1]).length + 1}`);
  checks.check(await page.isDisabled('#cnv-download'), 'a failed conversion offers a download');
}

(async () => {
  const server = await h.serve(site);
  const browser = await h.launch(driver);
  try {
    const { page, errors } = await h.openpage(browser, server);
    await bothways(page);
    await controls(page);
    await failure(page);
    checks.check(errors.length === 0, `page errors: ${errors.join('; ')}`);
  } catch (e) {
    checks.check(false, e.stack);
  } finally {
    await browser.close();
    server.close();
  }
  checks.finish();
})();
