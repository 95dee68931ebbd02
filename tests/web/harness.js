// What the page's browser tests share: a static server for the built page on 127.0.0.1,
// Debian's Chromium driven by playwright-core, and a small way to report failures.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');
const { execFileSync } = require('child_process');

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
                '.wasm': 'application/wasm', '.png': 'image/png' };

// Serves `root` (the built page) on 127.0.0.1 at a free port; resolves to the server.
function serve(root) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = path.join(root, name === '/' ? 'index.html' : name);
    if (!file.startsWith(root) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function findchromium() {
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch (e) { /* next */ }
  }
  return null;
}

// The browser: Chromium from PATH, its sandbox off only for root (it refuses to start so).
async function launch(driver) {
  const { chromium } = require(path.join(driver, 'node_modules', 'playwright-core'));
  const executablePath = findchromium();
  if (!executablePath) throw new Error('chromium is not on PATH');
  const args = process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [];
  return chromium.launch({ executablePath, args, headless: true });
}

// Waits for `test` (run in the page with `arg`) to hold. Polled on a timer: a page of a
// context that is not in front gets no animation frames, the driver's default.
function until(page, test, arg) {
  return page.waitForFunction(test, arg, { polling: 20, timeout: 120000 });
}

// A page at the served site, its errors collected; the page is ready when qmcfg first drew.
async function openpage(browser, server, options = {}) {
  const context = options.context || (await browser.newContext({ acceptDownloads: true, ...options.contextoptions }));
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
  await until(page, () => window.qmpage && window.qmpage.cfg.frames > 0);
  return { context, page, errors };
}

// Waits until qmcfg has taken every event given and waits for the next (or for a timer: a
// picker's cell blinks while it waits for a key).
async function idle(page) {
  try {
    await until(page, () => {
      const c = window.qmpage.cfg;
      return c.module && c.events.length === 0 && c.settled && c.wake !== null;
    });
  } catch (e) {
    const c = await page.evaluate(() => {
      const c = window.qmpage.cfg;
      return { running: !!c.module, events: c.events.length, settled: c.settled, waiting: c.wake !== null };
    });
    throw new Error(`qmcfg does not wait for a key: ${JSON.stringify(c)}\n${e.stack}`);
  }
}

// Whether the page shows `want`, the native snapshot taken once the program had handled the
// same keys: null when it does, else how it differs. The picture of that moment is compared;
// a screen that waits for nothing but a key must also still be on the canvas.
// `actual`: where the page's picture is left when it differs.
async function shows(page, want, actual) {
  await idle(page);
  const handled = await canvasrgb(page, true);
  const diff = picturediff(handled, want);
  if (diff !== null) {
    writepng(actual, handled);
    return `${diff} (see ${actual})`;
  }
  if (await page.evaluate(() => window.qmpage.cfg.waitms >= 0)) return null;
  const canvas = await canvasrgb(page);
  const left = picturediff(canvas, want);
  if (left === null) return null;
  writepng(actual, canvas);
  return `the canvas: ${left} (see ${actual})`;
}

// The canvas as RGB bytes, 3 a pixel, as the native program's PNG holds them; with `handled`
// the picture put on it when the program had handled the last key (see page.js).
async function canvasrgb(page, handled = false) {
  const got = await page.evaluate((handled) => {
    const canvas = document.getElementById('cfg-canvas');
    const image = handled ? window.qmpage.cfg.handled
                          : canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    const rgba = image.data;
    const rgb = new Uint8Array(rgba.length / 4 * 3);
    for (let i = 0, j = 0; i < rgba.length; i += 4) {
      rgb[j++] = rgba[i];
      rgb[j++] = rgba[i + 1];
      rgb[j++] = rgba[i + 2];
    }
    let text = '';
    for (let i = 0; i < rgb.length; i += 8192) text += String.fromCharCode(...rgb.subarray(i, i + 8192));
    return { width: image.width, height: image.height, data: btoa(text) };
  }, handled);
  return { width: got.width, height: got.height, rgb: Buffer.from(got.data, 'base64') };
}

// An 8-bit RGB PNG without interlacing (what the native program writes) as RGB bytes.
function readpng(file) {
  const bytes = fs.readFileSync(file);
  let width = 0, height = 0;
  const idat = [];
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const data = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8 || data[9] !== 2 || data[12] !== 0) throw new Error(`${file}: not 8-bit RGB`);
    } else if (type === 'IDAT') {
      idat.push(data);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * 3;
  const rgb = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= 3 ? rgb[y * stride + x - 3] : 0;
      const b = y > 0 ? rgb[(y - 1) * stride + x] : 0;
      const c = x >= 3 && y > 0 ? rgb[(y - 1) * stride + x - 3] : 0;
      let predicted = 0;
      if (filter === 1) predicted = a;
      else if (filter === 2) predicted = b;
      else if (filter === 3) predicted = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      rgb[y * stride + x] = (line[x] + predicted) & 0xff;
    }
  }
  return { width, height, rgb };
}

// Writes RGB bytes as an 8-bit RGB PNG (a failing test leaves the page's picture so).
function writepng(file, { width, height, rgb }) {
  const chunk = (type, data) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(data.length, 0);
    head.write(type, 4, 'latin1');
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(zlib.crc32 ? zlib.crc32(Buffer.concat([head.subarray(4), data])) : crc32(Buffer.concat([head.subarray(4), data])), 0);
    return Buffer.concat([head, data, crc]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8);
  const raw = Buffer.alloc((width * 3 + 1) * height);
  for (let y = 0; y < height; ++y) rgb.copy(raw, y * (width * 3 + 1) + 1, y * width * 3, (y + 1) * width * 3);
  fs.writeFileSync(file, Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
                                        chunk('IDAT', zlib.deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]));
}

function crc32(bytes) {
  let c = ~0;
  for (const b of bytes) {
    c ^= b;
    for (let k = 0; k < 8; ++k) c = c & 1 ? (c >>> 1) ^ 0xedb88320 : c >>> 1;
  }
  return ~c >>> 0;
}

// The box around every pixel that differs between two pictures of one size, or null.
function changedbox(a, b) {
  let box = null;
  for (let i = 0; i < a.rgb.length; i += 3) {
    if (a.rgb.compare(b.rgb, i, i + 3, i, i + 3) === 0) continue;
    const x = (i / 3) % a.width, y = Math.floor(i / 3 / a.width);
    box = box ? { x0: Math.min(box.x0, x), y0: Math.min(box.y0, y), x1: Math.max(box.x1, x), y1: Math.max(box.y1, y) }
              : { x0: x, y0: y, x1: x, y1: y };
  }
  return box;
}

// Where two pictures first differ, or null when they are the same.
function picturediff(got, want) {
  if (got.width !== want.width || got.height !== want.height)
    return `${got.width}x${got.height}, native ${want.width}x${want.height}`;
  for (let i = 0; i < want.rgb.length; ++i) {
    if (got.rgb[i] !== want.rgb[i]) {
      const pixel = Math.floor(i / 3);
      let count = 0;
      for (let j = 0; j < want.rgb.length; j += 3) count += got.rgb.compare(want.rgb, j, j + 3, j, j + 3) !== 0;
      return `${count} pixels differ, the first at x ${pixel % want.width}, y ${Math.floor(pixel / want.width)}`;
    }
  }
  return null;
}

class Checks {
  constructor(name) {
    this.name = name;
    this.failures = [];
  }
  check(ok, what) {
    if (!ok) this.failures.push(what);
    return ok;
  }
  finish() {
    for (const f of this.failures.slice(0, 30)) console.error('FAIL ' + f);
    if (this.failures.length > 30) console.error(`... ${this.failures.length - 30} more`);
    console.log(`${this.name}: ${this.failures.length ? 'failed' : 'passed'}`);
    process.exit(this.failures.length ? 1 : 0);
  }
}

// The arguments: SITE DRIVER [more], as the CMake registration passes them.
function arguments_() {
  const [site, driver, ...rest] = process.argv.slice(2);
  return { site: path.resolve(site), driver: path.resolve(driver), rest };
}

module.exports = { serve, until, launch, openpage, idle, shows, canvasrgb, readpng, picturediff, changedbox, Checks, args: arguments_ };
