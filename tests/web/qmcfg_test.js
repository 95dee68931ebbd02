// qmcfg in the page against the native program run headless: the key sequences of the native
// end-to-end runs typed into the page give the same screens pixel for pixel and the same
// qm.cfg byte for byte (the one the page downloads); a reload starts from the qm.cfg the page
// kept, and so does one opened from disk; Korean from the input method (Chrome's composition,
// through DevTools) is drawn at the cursor and lands in the help directory in Johab, its last
// syllable kept when Enter ends it.
//
//   node qmcfg_test.js SITE DRIVER QMCFG WORK
'use strict';
const fs = require('fs');
const path = require('path');
const { spawnSync } = require('child_process');
const h = require('./harness');

const { site, driver, rest } = h.args();
const [qmcfg, work] = rest.map((p) => path.resolve(p));
const checks = new h.Checks('qmcfg in the page');

fs.rmSync(work, { recursive: true, force: true });
fs.mkdirSync(work, { recursive: true });

// A run is a list of items: a key by its key-script name, text typed, a snapshot taken.
const key = (name) => ({ key: name });
const text = (value) => ({ text: value });
const snap = (name) => ({ snap: name });
const keys = (...names) => names.map(key);
const letters = (word) => Array.from(word).map(text);

// The key script's names as Playwright presses them.
const PRESSED = { Esc: 'Escape', Up: 'ArrowUp', Down: 'ArrowDown', Left: 'ArrowLeft',
                  Right: 'ArrowRight' };

// The native program on a drive C: of its own, in C:\QM, holding `config` as qm.cfg if given.
// Returns its status, the qm.cfg it left and its snapshots by name.
let runs = 0;
function native(items, { card = 'vga', config = null } = {}) {
  const root = path.join(work, `native-${++runs}`);
  fs.mkdirSync(path.join(root, 'QM'), { recursive: true });
  if (config) fs.writeFileSync(path.join(root, 'QM', 'qm.cfg'), config);
  const script = items.map((i) => (i.key ? i.key : i.snap ? `snap ${path.join(root, i.snap + '.png')}`
                                                            : `"${i.text}"`)).join('\n') + '\n';
  fs.writeFileSync(path.join(root, 'keys.txt'), script);
  const r = spawnSync(qmcfg, [], {
    cwd: path.join(root, 'QM'),
    env: { PATH: process.env.PATH, LANG: 'C', QMCFG_FRONTEND: 'headless', QMCFG_ADAPTER: card,
           QMCFG_KEYS: path.join(root, 'keys.txt'), QMCFG_DOS_ROOT: root },
    timeout: 120000,
  });
  const cfgfile = path.join(root, 'QM', 'qm.cfg');
  const shots = {};
  for (const i of items) if (i.snap) shots[i.snap] = h.readpng(path.join(root, i.snap + '.png'));
  return { status: r.status, stderr: String(r.stderr), config: fs.existsSync(cfgfile) ? fs.readFileSync(cfgfile) : null, shots };
}

// Types the items into the page's hidden field; each snapshot is compared with the native one
// once the program waits for the next key.
async function typeinto(page, items, want, what) {
  await page.click('#cfg-canvas');
  checks.check(await page.evaluate(() => document.activeElement.id === 'cfg-input'),
               `${what}: a click on the screen does not give it the keyboard`);
  // Typed ahead: the page gives the program the keys one at a time, as the key script does.
  for (const i of items) {
    if (i.key) {
      await page.keyboard.press(PRESSED[i.key] || i.key);
    } else if (i.text !== undefined) {
      if (/^[\x20-\x7e]*$/.test(i.text)) await page.keyboard.type(i.text);
      else await page.keyboard.insertText(i.text);
    } else if (i.snap) {
      const diff = await h.shows(page, want.shots[i.snap], path.join(work, `${what}-${i.snap}-ACTUAL.png`));
      checks.check(diff === null, `${what}, screen ${i.snap}: ${diff}`);
    }
  }
}

// A page of a context of its own (its own IndexedDB), with the downloads it was given.
async function freshpage(browser, server) {
  const opened = await h.openpage(browser, server);
  opened.downloads = [];
  opened.page.on('download', async (d) => {
    opened.downloads.push({ name: d.suggestedFilename(), bytes: fs.readFileSync(await d.path()) });
  });
  return opened;
}

async function downloaded(opened, count) {
  const until = Date.now() + 60000;
  while (opened.downloads.length < count && Date.now() < until) await new Promise((r) => setTimeout(r, 20));
  return opened.downloads[count - 1] || null;
}

// Colours in three sections and a help directory, saved; then a reload.
const COLOURS = [
  ...letters('CUMB'), snap('picker'), ...keys('Home', 'Enter'),
  key('Esc'), ...letters('WO'), ...keys('Right', 'Right', 'Down', 'Enter'),
  key('Esc'), ...letters('OH'), ...keys('End', 'Enter'), snap('misc'),
  ...keys('Esc', 'Esc', 'Esc'), text('H'), text('D:\\HELP'), snap('typed'), key('Enter'),
  snap('before'), text('S'),
];

async function colours(browser, server) {
  const want = native(COLOURS);
  if (!checks.check(want.status === 0 && want.config, `native run: ${want.status} ${want.stderr}`)) return;
  const opened = await freshpage(browser, server);
  await typeinto(opened.page, COLOURS, want, 'colours');
  const saved = await downloaded(opened, 1);
  checks.check(saved && saved.name === 'qm.cfg', `the save downloads ${saved && saved.name}`);
  checks.check(saved && saved.bytes.equals(want.config), 'the downloaded qm.cfg differs from the native one');

  // A reload starts from the kept qm.cfg: its help directory is the one shown, and Save
  // gives the same file again.
  await opened.page.reload();
  await h.until(opened.page, () => window.qmpage && window.qmpage.cfg.frames > 0);
  const again = [text('H'), snap('kept')];
  const wantagain = native(again, { config: want.config });
  await typeinto(opened.page, again, wantagain, 'after a reload');
  await opened.page.click('#cfg-save');
  const kept = await downloaded(opened, 2);
  checks.check(kept && kept.bytes.equals(want.config), 'after a reload Save gives another qm.cfg');
  await opened.context.close();
}

// Leaving with the cancel item: the question on the screen, and no file.
const CANCEL = [
  ...letters('CUMB'), ...keys('Home', 'Enter', 'Esc', 'Esc', 'Esc'), text('H'), text('D:\\NEW'),
  key('Enter'), text('A'), snap('question'), text('N'), snap('back'), text('a'), text('y'),
];

async function cancel(browser, server) {
  const want = native(CANCEL);
  checks.check(want.status === 0 && want.config === null, `native run: ${want.status} ${want.stderr}`);
  const opened = await freshpage(browser, server);
  const before = await opened.page.evaluate(() => window.qmpage.cfg.frames);
  await typeinto(opened.page, CANCEL, want, 'cancel');
  // The program starts again from the defaults; nothing was downloaded or kept.
  await h.until(opened.page, (n) => window.qmpage.cfg.frames > n + 1 && window.qmpage.cfg.module, before);
  await h.idle(opened.page);
  checks.check(opened.downloads.length === 0, 'leaving without saving downloads a file');
  await opened.page.click('#cfg-save');
  await h.until(opened.page, () => /saved yet/.test(document.getElementById('cfg-status').textContent));
  checks.check(opened.downloads.length === 0, 'Save with nothing kept downloads a file');
  await opened.context.close();
}

// Hercules: the monochrome defaults and the picker of two cells.
const HERCULES = [
  ...letters('CUMT'), snap('picker'), key('Enter'), text('S'), key('Right'), key('Enter'),
  text('I'), ...keys('Down', 'Right', 'Up', 'Enter'), text('A'), ...keys('Right', 'Right', 'Enter'),
  snap('done'), ...keys('Esc', 'Esc', 'Esc'), text('S'),
];

async function hercules(browser, server) {
  const want = native(HERCULES, { card: 'hercules' });
  if (!checks.check(want.status === 0 && want.config, `native run: ${want.status} ${want.stderr}`)) return;
  const opened = await freshpage(browser, server);
  const before = await opened.page.evaluate(() => window.qmpage.cfg.frames);
  await opened.page.selectOption('#cfg-card', 'hercules');
  await h.until(opened.page, (n) => window.qmpage.cfg.frames > n && window.qmpage.cfg.height === 400, before);
  await typeinto(opened.page, HERCULES, want, 'hercules');
  const saved = await downloaded(opened, 1);
  if (!checks.check(saved && saved.bytes.equals(want.config), 'the downloaded Hercules qm.cfg differs from the native one'))
    if (saved) fs.writeFileSync(path.join(work, 'hercules-qm.cfg-ACTUAL'), saved.bytes);
  await opened.context.close();
}

// A qm.cfg opened from disk: the program starts again from it, as the native one started in
// its folder does.
async function opened(browser, server) {
  const made = native([text('H'), text('C:\\OPENED'), key('Enter'), text('S')]);
  if (!checks.check(made.status === 0 && made.config, `native run: ${made.status} ${made.stderr}`)) return;
  const items = [text('H'), snap('field')];
  const want = native(items, { config: made.config });
  const page = await freshpage(browser, server);
  const before = await page.page.evaluate(() => window.qmpage.cfg.frames);
  await page.page.setInputFiles('#cfg-file', { name: 'qm.cfg', mimeType: 'application/octet-stream', buffer: made.config });
  await h.until(page.page, (n) => window.qmpage.cfg.frames > n && window.qmpage.cfg.module, before);
  await typeinto(page.page, items, want, 'opened');
  await page.context.close();
}

// Korean through the input method: jamo composed into syllables, each committed as the next
// begins, the last one committed by Enter itself.
async function korean(browser, server) {
  const want = native([text('H'), text('D:\\도움말'), key('Enter'), snap('entered'), text('S')]);
  if (!checks.check(want.status === 0 && want.config, `native run: ${want.status} ${want.stderr}`)) return;
  const opened = await freshpage(browser, server);
  const { page } = opened;
  await page.click('#cfg-canvas');
  await page.keyboard.type('H');
  await page.keyboard.type('D:\\');
  await h.idle(page);
  const plain = await h.canvasrgb(page, true);
  const place = await page.evaluate(() => window.qmpage.cfg.place);
  const cdp = await page.context().newCDPSession(page);
  const compose = (value) => cdp.send('Input.imeSetComposition', { text: value, selectionStart: value.length, selectionEnd: value.length });
  const steps = [['ㄷ', '도'], ['ㅇ', '우', '움'], ['ㅁ', '마', '말']];
  for (let s = 0; s < steps.length; ++s) {
    if (s > 0) await cdp.send('Input.insertText', { text: steps[s - 1][steps[s - 1].length - 1] });
    for (const partial of steps[s]) await compose(partial);
    if (s === 0) {
      // What is being composed is drawn at the cursor, and nowhere else.
      await h.idle(page);
      const composing = await h.canvasrgb(page, true);
      const changed = h.changedbox(composing, plain);
      checks.check(changed && place && changed.x0 >= place.x && changed.x1 < place.x + place.w &&
                   changed.y0 >= place.y && changed.y1 < place.y + place.h,
                   `the composition is drawn at ${JSON.stringify(changed)}, the cursor at ${JSON.stringify(place)}`);
    }
  }
  await h.idle(page);
  const composing = await page.evaluate(() => window.qmpage.cfg.composing);
  checks.check(composing === '말', `the page composes "${composing}"`);
  await page.keyboard.press('Enter');
  const diff = await h.shows(page, want.shots.entered, path.join(work, 'korean-entered-ACTUAL.png'));
  checks.check(diff === null, `Korean typed: ${diff}`);
  await page.keyboard.type('S');
  const saved = await downloaded(opened, 1);
  checks.check(saved && saved.bytes.equals(want.config), 'the help directory typed through the input method differs from the native one');
  await opened.context.close();
}

(async () => {
  const server = await h.serve(site);
  const browser = await h.launch(driver);
  try {
    // One browser, the cases side by side, each in a context of its own.
    await Promise.all([colours, cancel, hercules, opened, korean].map((c) =>
      c(browser, server).catch((e) => checks.check(false, `${c.name}: ${e.stack}`))));
  } finally {
    await browser.close();
    server.close();
  }
  checks.finish();
})();
