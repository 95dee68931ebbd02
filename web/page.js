// The page: qmcnv run on the visitor's file (the program itself, in a fresh instance for each
// conversion) and qmcfg in a canvas. Nothing leaves the page; qm.cfg is kept in IndexedDB.
'use strict';

// ---- The page's language: Korean when the browser asks for it first, else English. ----
const TEXTS = {
  en: {},
  ko: {
    title: 'qm: 한글 BASIC 도구',
    intro: '모든 작업이 이 페이지 안에서 이루어지며, 아무것도 밖으로 보내지 않습니다.',
    cnvTitle: 'qmcnv: 한글·영문 명령 변환',
    open: '열기', convert: '변환', download: '내려받기', save: '저장',
    direction: '방향', k: '한글을 영문으로 (-k)', e: '영문을 한글로 (-e)',
    what: '대상', c: '명령만 (-c)', v: '변수만 (-v)',
    codes: '코드', incode: '원본', outcode: '결과', detected: '자동 판별', samecode: '원본과 같은 코드',
    source: '원본 (파일을 열거나 여기로 끌어 놓거나 붙여 넣으세요)', result: '결과',
    cfgTitle: 'qmcfg: 색과 도움말 디렉터리', openCfg: 'qm.cfg 열기', defaults: '기본값으로 시작',
    card: '그래픽 카드',
    cfgHint: '화면을 누르면(또는 Tab으로 옮겨 가면) 입력할 수 있습니다. C 색 바꾸기, H 도움말 디렉터리, S 저장, A 끝내기.',
    nothing: '변환할 원본이 없습니다.', converting: '변환하는 중…',
    failedAt: (l, c) => `${l}번째 줄 ${c}번째 글자에서 멈췄습니다.`,
    saved: (n) => `qm.cfg(${n}바이트)를 저장해 내려받았습니다. 이 페이지가 기억합니다.`,
    left: '저장하지 않고 끝냈습니다. 다시 시작합니다.', noSaved: '아직 저장한 qm.cfg가 없습니다.',
    loaded: (n) => `qm.cfg(${n}바이트)를 열었습니다.`, kept: '이 페이지에 저장된 qm.cfg로 시작합니다.',
    fresh: '기본값으로 시작합니다.', screen: 'qmcfg 화면 (키보드 입력)',
  },
};
const ENGLISH = {
  nothing: 'There is no source to convert.', converting: 'Converting…',
  failedAt: (l, c) => `Stopped at line ${l}, column ${c}.`,
  saved: (n) => `qm.cfg (${n} bytes) saved and downloaded; this page keeps it.`,
  left: 'Left without saving; starting again.', noSaved: 'No qm.cfg has been saved yet.',
  loaded: (n) => `Opened qm.cfg (${n} bytes).`, kept: 'Starting from the qm.cfg this page keeps.',
  fresh: 'Starting from the defaults.', screen: 'qmcfg screen (keyboard input)',
};
const LANG = (navigator.languages && navigator.languages[0]) || navigator.language || 'en';
const KOREAN = LANG.toLowerCase().startsWith('ko');
function t(key, ...args) {
  const text = (KOREAN && TEXTS.ko[key]) || ENGLISH[key];
  return typeof text === 'function' ? text(...args) : text;
}
function translatepage() {
  document.documentElement.lang = KOREAN ? 'ko' : 'en';
  if (!KOREAN) return;
  for (const el of document.querySelectorAll('[data-t]')) {
    const text = TEXTS.ko[el.dataset.t];
    if (typeof text === 'string') el.textContent = text;
  }
  document.title = TEXTS.ko.title;
}

const $ = (id) => document.getElementById(id);

function download(bytes, name) {
  const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}

// A program's WebAssembly, compiled once; every instance is made from it.
function compiled(file) {
  const response = fetch(file);
  return WebAssembly.compileStreaming
    ? WebAssembly.compileStreaming(response).catch(async () =>
        WebAssembly.compile(await (await fetch(file)).arrayBuffer()))
    : response.then((r) => r.arrayBuffer()).then((b) => WebAssembly.compile(b));
}
function frommodule(module) {
  return (imports, done) => {
    WebAssembly.instantiate(module, imports).then((instance) => done(instance, module));
    return {};
  };
}

// ---- qmcnv ----
const CODE = { johab: 0, utf8: 1, cp949: 2 };
// Its script loaded and its WebAssembly compiled when first needed, or once qmcfg has drawn
// its first frame: qmcfg comes first.
let qmcnvwasm = null;
function qmcnvmodule() {
  if (qmcnvwasm) return qmcnvwasm;
  const script = new Promise((resolve, reject) => {
    const tag = document.createElement('script');
    tag.src = 'qmcnv.js';
    tag.onload = resolve;
    tag.onerror = reject;
    document.head.append(tag);
  });
  const module = compiled('qmcnv.wasm');
  qmcnvwasm = script.then(() => module);
  return qmcnvwasm;
}
let qmcnvtools = null;  // one instance whose main never runs: detection and display

// The programs' messages are their own English ones: the browser's language would name a
// catalogue the page does not carry.
function clocale(m) {
  m.ENV.LANG = 'C';
}

async function newqmcnv(extra) {
  const module = await qmcnvmodule();
  return createQmcnv({ instantiateWasm: frommodule(module), preRun: [clocale], ...extra });
}

// The bytes through one of the instance's functions that return a malloc'ed UTF-8 copy.
function withbytes(m, bytes, use) {
  const p = m._malloc(bytes.length + 1);
  m.HEAPU8.set(bytes, p);
  try {
    return use(p, bytes.length);
  } finally {
    m._free(p);
  }
}
async function detect(bytes) {
  qmcnvtools = qmcnvtools || (await newqmcnv({}));
  return withbytes(qmcnvtools, bytes, (p, n) => qmcnvtools._qmweb_detect(p, n));
}
async function toutf8(code, bytes) {
  qmcnvtools = qmcnvtools || (await newqmcnv({}));
  const m = qmcnvtools;
  return withbytes(m, bytes, (p, n) => {
    const lengthp = m._malloc(4);
    const out = m._qmweb_toutf8(code, p, n, lengthp);
    const length = m.HEAP32[lengthp >> 2];
    m._free(lengthp);
    if (!out) return null;
    const text = new TextDecoder().decode(m.HEAPU8.subarray(out, out + length));
    m._free(out);
    return text;
  });
}

// Runs qmcnv with `args` in /w holding `name` = `bytes`; its status, messages and files.
async function runqmcnv(args, name, bytes) {
  let messages = '';
  const take = (text) => { messages += text + '\n'; };
  let status = 0;
  const m = await newqmcnv({
    print: take, printErr: take, noExitRuntime: false,
    onExit: (code) => { status = code; },
  });
  m.FS.mkdir('/w');
  m.FS.chdir('/w');
  m.FS.writeFile('/w/' + name, bytes);
  try {
    status = m.callMain([...args, name, name]);
  } catch (e) {
    if (e && e.name === 'ExitStatus') status = e.status;
    else throw e;
  }
  // The program gives a new file the permissions its (page's) umask leaves, which the page's
  // own file system may not let it read.
  const read = (file) => {
    try {
      m.FS.chmod('/w/' + file, 0o644);
      return m.FS.readFile('/w/' + file);
    } catch (e) {
      return null;
    }
  };
  return { status, messages, read };
}

// The name qmcnv writes OutFile under: ".BAS" added when the last part has no ".".
function outputname(name) {
  return name.includes('.') ? name : name + '.BAS';
}

const cnv = { name: 'PROGRAM.BAS', bytes: null, code: null, result: null, resultname: null };

function cnvoptions() {
  const args = [document.querySelector('input[name=direction]:checked').value];
  if ($('opt-c').checked) args.push('-c');
  if ($('opt-v').checked) args.push('-v');
  if ($('opt-in').value) args.push($('opt-in').value);
  if ($('opt-out').value) args.push('-t', $('opt-out').value);
  return args;
}

async function showsource(bytes) {
  const forced = { '-j': CODE.johab, '-u': CODE.utf8, '-w': CODE.cp949 }[$('opt-in').value];
  const code = forced !== undefined ? forced : await detect(bytes);
  cnv.code = code;
  const text = await toutf8(code, bytes);
  $('cnv-source').value = text !== null ? text : new TextDecoder().decode(bytes);
}

async function openfile(file) {
  cnv.name = file.name.replace(/[\/\\]/g, '_') || 'PROGRAM.BAS';
  cnv.bytes = new Uint8Array(await file.arrayBuffer());
  $('cnv-name').textContent = cnv.name;
  await showsource(cnv.bytes);
  cnv.shown = $('cnv-source').value;
  $('cnv-marked').hidden = true;
}

// The source as bytes: the file as opened, or what the field now holds as UTF-8.
function sourcebytes() {
  if (cnv.bytes && $('cnv-source').value === cnv.shown) return cnv.bytes;
  return new TextEncoder().encode($('cnv-source').value);
}

// The source with the failing character marked (lines end at CR LF, CR or LF; a column
// counts characters).
function markerror(line, column) {
  const pre = $('cnv-marked');
  pre.textContent = '';
  const lines = $('cnv-source').value.split(/\r\n|\r|\n/);
  const before = lines.slice(0, line - 1).join('\n') + (line > 1 ? '\n' : '');
  const chars = Array.from(lines[line - 1] || '');
  const mark = document.createElement('mark');
  mark.className = 'error';
  mark.textContent = chars[column - 1] || ' ';
  pre.append(before + chars.slice(0, column - 1).join(''), mark,
             chars.slice(column).join('') + (line < lines.length ? '\n' : '') +
             lines.slice(line).join('\n'));
  pre.hidden = false;
  mark.scrollIntoView({ block: 'center' });
}

async function convert() {
  const report = $('cnv-report');
  const bytes = sourcebytes();
  if (!bytes.length && !$('cnv-source').value) {
    report.textContent = t('nothing');
    return null;
  }
  report.classList.remove('failed');
  report.textContent = t('converting');
  const args = cnvoptions();
  const r = await runqmcnv(args, cnv.name, bytes);
  const out = r.read(outputname(cnv.name));
  $('cnv-marked').hidden = true;
  report.textContent = r.messages.trim();
  if (r.status !== 0 || !out) {
    report.classList.add('failed');
    const at = /line (\d+), column (\d+)/.exec(r.messages);
    if (at) {
      markerror(Number(at[1]), Number(at[2]));
      report.textContent += '\n' + t('failedAt', at[1], at[2]);
    }
    cnv.result = null;
    $('cnv-download').disabled = true;
    $('cnv-result').value = '';
    return r;
  }
  cnv.result = out;
  cnv.resultname = outputname(cnv.name);
  const outcode = $('opt-out').value ? CODE[$('opt-out').value] : await detect(bytes);
  const shown = await toutf8(outcode, out);
  $('cnv-result').value = shown !== null ? shown : new TextDecoder().decode(out);
  $('cnv-download').disabled = false;
  return r;
}

function setupqmcnv() {
  $('cnv-open').addEventListener('click', () => $('cnv-file').click());
  $('cnv-file').addEventListener('change', async (e) => {
    if (e.target.files[0]) await openfile(e.target.files[0]);
    e.target.value = '';
  });
  const drop = $('cnv');
  drop.addEventListener('dragover', (e) => { e.preventDefault(); $('cnv-drop').classList.add('over'); });
  drop.addEventListener('dragleave', () => $('cnv-drop').classList.remove('over'));
  drop.addEventListener('drop', async (e) => {
    e.preventDefault();
    $('cnv-drop').classList.remove('over');
    if (e.dataTransfer.files[0]) await openfile(e.dataTransfer.files[0]);
  });
  $('opt-in').addEventListener('change', () => {
    if (cnv.bytes && $('cnv-source').value === cnv.shown)
      showsource(cnv.bytes).then(() => { cnv.shown = $('cnv-source').value; });
  });
  $('cnv-convert').addEventListener('click', convert);
  $('cnv-download').addEventListener('click', () => {
    if (cnv.result) download(cnv.result, cnv.resultname);
  });
}

// ---- qmcfg ----
const qmcfgwasm = compiled('qmcfg.wasm');
const KEY_NAMES = {
  Enter: 'Enter', Escape: 'Esc', ArrowUp: 'Up', ArrowDown: 'Down', ArrowLeft: 'Left',
  ArrowRight: 'Right', Home: 'Home', End: 'End', Insert: 'Ins', Delete: 'Del',
  Backspace: 'Backspace', Tab: 'Tab', PageUp: 'PgUp', PageDown: 'PgDn',
};
for (let n = 1; n <= 10; ++n) KEY_NAMES['F' + n] = 'F' + n;

// IndexedDB: the qm.cfg the program last saved.
function store(mode, use) {
  return new Promise((resolve) => {
    const open = indexedDB.open('qm', 1);
    open.onupgradeneeded = () => open.result.createObjectStore('files');
    open.onerror = () => resolve(null);
    open.onsuccess = () => {
      const tx = open.result.transaction('files', mode);
      const request = use(tx.objectStore('files'));
      tx.oncomplete = () => resolve(request.result);
      tx.onerror = () => resolve(null);
    };
  });
}
const keptconfig = () => store('readonly', (s) => s.get('qm.cfg'));
const firstkept = keptconfig();  // asked for at once: the program starts from it
const keepconfig = (bytes) => store('readwrite', (s) => s.put(bytes, 'qm.cfg'));

const cfg = {
  module: null, events: [], wake: null, textinput: false, place: null,
  config: null,    // the qm.cfg the program starts from (null: the defaults)
  composing: '',   // what the input method composes now
  committed: null, // a composition committed here before the input method ended it
  width: 640, height: 480, frames: 0,
  waitms: 0,       // the time the program's last wait was given (-1: until an event)
  shown: null, handled: null, settled: false,
};

function push(kind, text) {
  cfg.events.push({ kind, text });
  cfg.settled = false;
  if (cfg.wake) {
    const wake = cfg.wake;
    cfg.wake = null;
    wake();
  }
}

// The canvas holds the picture pixel for pixel; it is shown at the largest whole factor
// that fits (in device pixels), Hercules at 4:3 like the window.
function fitcanvas() {
  const canvas = $('cfg-canvas');
  const ratio = window.devicePixelRatio || 1;
  const room = Math.max(320, $('cfg').clientWidth) * ratio;
  const tall = cfg.width * 3 / 4;  // the height the 4:3 screen has at the picture's width
  const scale = Math.max(1, Math.floor(room / cfg.width));
  canvas.style.width = (cfg.width * scale / ratio) + 'px';
  canvas.style.height = (tall * scale / ratio) + 'px';
  placefield();
}

function placefield() {
  const field = $('cfg-input');
  const canvas = $('cfg-canvas');
  const p = cfg.place || { x: 0, y: 0, w: 8, h: 16 };
  const sx = canvas.clientWidth / cfg.width, sy = canvas.clientHeight / cfg.height;
  field.style.left = (p.x * sx) + 'px';
  field.style.top = (p.y * sy) + 'px';
}

const frontend = {
  present(rgba, width, height) {
    const canvas = $('cfg-canvas');
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      cfg.width = width;
      cfg.height = height;
      fitcanvas();
    }
    const ctx = canvas.getContext('2d');
    // One image kept from frame to frame: a new one each time costs milliseconds.
    if (!cfg.shown || cfg.shown.width !== width || cfg.shown.height !== height)
      cfg.shown = new ImageData(width, height);
    cfg.shown.data.set(rgba);
    ctx.putImageData(cfg.shown, 0, 0);
    ++cfg.frames;
    if (!cfg.firstframe) cfg.firstframe = performance.now();
  },
  next() {
    return cfg.events.shift() || null;
  },
  // The picture the program shows once it has taken every event (a blinking cell moves on
  // from it): what the native program's snapshot of the screen holds.
  settled() {
    if (cfg.events.length) return;
    cfg.settled = true;
    const shown = cfg.shown;
    cfg.handled = shown && new ImageData(new Uint8ClampedArray(shown.data), shown.width, shown.height);
  },
  wait(ms, held) {
    if (cfg.events.length && !held) return Promise.resolve();
    cfg.waitms = ms;
    return new Promise((resolve) => {
      let timer = null;
      cfg.wake = () => { if (timer !== null) clearTimeout(timer); resolve(); };
      if (ms >= 0) timer = setTimeout(() => { cfg.wake = null; resolve(); }, ms);
    });
  },
  textinput(on, x, y, w, h) {
    cfg.textinput = on;
    cfg.place = on ? { x, y, w, h } : null;
    placefield();
  },
};

function statusline(text) {
  $('cfg-status').textContent = text;
}

async function startqmcfg(config) {
  cfg.config = config;
  cfg.events = [];
  cfg.composing = '';
  cfg.committed = null;
  cfg.firstframe = 0;
  cfg.settled = true;  // no event is waiting for the new program
  cfg.handled = null;
  const card = $('cfg-card').value;
  let original = null;
  const m = await createQmcfg({
    instantiateWasm: frommodule(await qmcfgwasm),
    qmweb: frontend,
    preRun: [clocale],
    print: (text) => console.log(text),
    printErr: (text) => console.log(text),
    onExit: (status) => ended(m, original, status),
  });
  cfg.module = m;
  m.FS.mkdir('/QM');
  if (config) m.FS.writeFile('/QM/qm.cfg', config);
  original = config ? m.FS.lookupPath('/QM/qm.cfg').node : null;
  try {
    m.callMain([card]);
  } catch (e) {
    if (!(e && e.name === 'ExitStatus')) throw e;
  }
}

// The program ended: saved (qm.cfg is a new file) or left; it starts again either way.
async function ended(m, original, status) {
  let saved = null;
  try {
    const node = m.FS.lookupPath('/QM/qm.cfg').node;
    if (node !== original) saved = m.FS.readFile('/QM/qm.cfg');
  } catch (e) { /* no qm.cfg */ }
  cfg.module = null;
  if (saved) {
    await keepconfig(saved);
    download(saved, 'qm.cfg');
    statusline(t('saved', saved.length));
    cfg.lastsaved = saved;
    setTimeout(() => startqmcfg(saved));
  } else {
    statusline(t('left'));
    setTimeout(() => startqmcfg(cfg.config));
  }
  void status;
}

// Keys as the window takes them: the named keys, Ctrl with a letter, Ctrl+Pause as
// Ctrl-Break, printable characters as typed text; the input method's keys are its own.
function keydown(e) {
  if (e.isComposing || e.keyCode === 229) {
    // A key that ends a composition (Enter, Tab, Esc, an arrow) commits the syllable first,
    // as the input method does, so that the syllable is never lost.
    if (cfg.composing && e.key !== 'Backspace' && e.key in KEY_NAMES) {
      commit(cfg.composing, true);
      push('key', KEY_NAMES[e.key]);
      e.preventDefault();
    }
    return;
  }
  if (cfg.composing && e.key in KEY_NAMES && e.key !== 'Backspace') commit(cfg.composing, true);
  if ((e.key === 'Pause' || e.key === 'Cancel') && e.ctrlKey) {
    push('key', 'Ctrl-Break');
  } else if (e.key in KEY_NAMES && !e.altKey && !e.metaKey) {
    push('key', KEY_NAMES[e.key]);
  } else if (e.ctrlKey && !e.altKey && /^[a-z]$/i.test(e.key)) {
    push('key', 'Ctrl-' + e.key.toUpperCase());
  } else if (e.key.length === 1 && !e.ctrlKey && !e.altKey && !e.metaKey) {
    push('text', e.key);
  } else {
    return;
  }
  e.preventDefault();
}

// Committed text goes in as typed; `early` when the page commits ahead of the input method,
// whose own commit of the same text is then not typed again.
function commit(text, early) {
  if (text) push('text', text);
  cfg.committed = early ? text : null;
  cfg.composing = '';
  push('compose', '');
}

function setupqmcfg() {
  const field = $('cfg-input');
  field.setAttribute('aria-label', t('screen'));
  field.addEventListener('keydown', keydown);
  field.addEventListener('compositionupdate', (e) => {
    cfg.composing = e.data || '';
    cfg.committed = null;
    push('compose', cfg.composing);
  });
  field.addEventListener('compositionend', (e) => {
    const text = e.data || '';
    if (cfg.committed !== null && text === cfg.committed) cfg.committed = null;
    else commit(text, false);
    cfg.composing = '';
    field.value = '';
  });
  field.addEventListener('input', (e) => {
    if (e.isComposing || cfg.composing) return;
    if (e.inputType === 'insertText' && e.data) push('text', e.data);
    field.value = '';
  });
  field.addEventListener('focus', () => $('cfg-screen').classList.add('focused'));
  field.addEventListener('blur', () => $('cfg-screen').classList.remove('focused'));
  $('cfg-canvas').addEventListener('mousedown', (e) => { e.preventDefault(); field.focus(); });
  $('cfg-open').addEventListener('click', () => $('cfg-file').click());
  $('cfg-file').addEventListener('change', async (e) => {
    const file = e.target.files[0];
    e.target.value = '';
    if (!file) return;
    const bytes = new Uint8Array(await file.arrayBuffer());
    statusline(t('loaded', bytes.length));
    restart(bytes);
  });
  $('cfg-defaults').addEventListener('click', () => { statusline(t('fresh')); restart(null); });
  $('cfg-card').addEventListener('change', () => restart(cfg.config));
  $('cfg-save').addEventListener('click', async () => {
    const kept = cfg.lastsaved || (await keptconfig());
    if (kept) download(kept, 'qm.cfg');
    else statusline(t('noSaved'));
  });
  window.addEventListener('resize', fitcanvas);
}

// A running program is dropped (its instance with it) and a new one started.
function restart(config) {
  if (cfg.module) {
    const old = cfg.module;
    cfg.module = null;
    old.onExit = () => {};
    cfg.wake = null;  // the old program never resumes
  }
  startqmcfg(config);
}

async function main() {
  translatepage();
  setupqmcnv();
  setupqmcfg();
  fitcanvas();
  const kept = await firstkept;
  if (kept) statusline(t('kept'));
  cfg.lastsaved = kept || null;
  await startqmcfg(kept ? new Uint8Array(kept) : null);
  qmcnvmodule();
}

window.qmpage = { cfg, cnv, openfile, convert, runqmcnv, outputname, startqmcfg: restart, push };
main();
