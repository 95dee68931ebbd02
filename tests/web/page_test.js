// The page itself: its language follows the browser's, its controls carry the words people
// look for, the keyboard alone reaches every control and the screen, it reflows at 200% zoom
// with the screen scaled by a whole factor, a dropped file is opened, and qmcfg waiting for a
// key asks for no animation frame and draws nothing.
//
//   node page_test.js SITE DRIVER
'use strict';
const h = require('./harness');

const { site, driver } = h.args();
const checks = new h.Checks('the page');

const WORDS = {
  'ko-KR': { '#cnv-open': '열기', '#cnv-convert': '변환', '#cnv-download': '내려받기', '#cfg-save': '저장' },
  'en-US': { '#cnv-open': 'Open', '#cnv-convert': 'Convert', '#cnv-download': 'Download', '#cfg-save': 'Save' },
};

async function language(browser, server) {
  for (const [locale, words] of Object.entries(WORDS)) {
    const { page, context } = await h.openpage(browser, server, { contextoptions: { locale } });
    checks.check(await page.getAttribute('html', 'lang') === locale.slice(0, 2), `${locale}: html lang`);
    for (const [selector, word] of Object.entries(words)) {
      const shown = (await page.textContent(selector)).trim();
      checks.check(shown === word, `${locale}: ${selector} reads "${shown}", not "${word}"`);
    }
    await context.close();
  }
}

// Tab from the top reaches the controls and the screen's field; typing there reaches qmcfg.
async function keyboard(browser, server) {
  const { page, context } = await h.openpage(browser, server);
  const reached = new Set();
  for (let i = 0; i < 40; ++i) {
    await page.keyboard.press('Tab');
    const id = await page.evaluate(() => document.activeElement && document.activeElement.id);
    if (id) reached.add(id);
    if (id === 'cfg-input') break;
  }
  for (const id of ['cnv-open', 'cnv-source', 'cnv-convert', 'cfg-open', 'cfg-card', 'cfg-save', 'cfg-input'])
    checks.check(reached.has(id), `Tab never reaches #${id}`);
  const before = await page.evaluate(() => window.qmpage.cfg.frames);
  await page.keyboard.type('C');
  await h.until(page, (n) => window.qmpage.cfg.frames > n, before);
  await h.idle(page);
  // The Convert button pressed from the keyboard, with text typed in the source field.
  await page.focus('#cnv-source');
  await page.keyboard.type('10 PRINT 1\n');
  await page.focus('#cnv-convert');
  await page.keyboard.press('Enter');
  await h.until(page, () => !document.getElementById('cnv-download').disabled);
  await context.close();
}

// 200% zoom: half the room in CSS pixels, two device pixels to each.
async function zoom(browser, server) {
  const { page, context } = await h.openpage(browser, server, {
    contextoptions: { viewport: { width: 640, height: 720 }, deviceScaleFactor: 2 } });
  const fit = await page.evaluate(() => {
    const canvas = document.getElementById('cfg-canvas');
    return { scroll: document.documentElement.scrollWidth, width: document.documentElement.clientWidth,
             shown: canvas.getBoundingClientRect().width * devicePixelRatio, picture: canvas.width };
  });
  checks.check(fit.scroll <= fit.width, `at 200% the page is ${fit.scroll} px wide in ${fit.width}`);
  checks.check(fit.shown % fit.picture === 0 && fit.shown >= fit.picture,
               `the ${fit.picture}-pixel screen is shown ${fit.shown} device pixels wide`);
  await context.close();
}

async function drop(browser, server) {
  const { page, context } = await h.openpage(browser, server);
  await page.evaluate(() => {
    const data = new DataTransfer();
    data.items.add(new File(['10 PRINT "DROPPED"\r\n'], 'DROP.BAS'));
    document.getElementById('cnv-source').dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
  });
  await h.until(page, () => document.getElementById('cnv-source').value.includes('DROPPED'));
  checks.check((await page.textContent('#cnv-name')) === 'DROP.BAS', 'the dropped file is not named');
  await context.close();
}

// Waiting for a key: the page asks for no animation frame and draws nothing.
async function quiet(browser, server) {
  const context = await browser.newContext();
  await context.addInitScript(() => {
    window.rafcount = 0;
    const raf = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (f) => { ++window.rafcount; return raf(f); };
  });
  const { page } = await h.openpage(browser, server, { context });
  await h.idle(page);
  const count = () => page.evaluate(() => [window.rafcount, window.qmpage.cfg.frames, window.qmpage.cfg.waitms]);
  const before = await count();
  await new Promise((resolve) => setTimeout(resolve, 1500));
  const after = await count();
  checks.check(after[2] < 0, `qmcfg waits for a key with a deadline of ${after[2]} ms`);
  checks.check(after[0] === before[0] && after[1] === before[1],
               `waiting for a key: ${after[0] - before[0]} animation frames, ${after[1] - before[1]} pictures`);
  await context.close();
}

(async () => {
  const server = await h.serve(site);
  const browser = await h.launch(driver);
  try {
    await Promise.all([language, keyboard, zoom, drop, quiet].map((c) =>
      c(browser, server).catch((e) => checks.check(false, `${c.name}: ${e.stack}`))));
  } finally {
    await browser.close();
    server.close();
  }
  checks.finish();
})();
