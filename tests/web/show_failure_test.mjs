// show_failure_test.mjs -- the page's show that cannot write its next movie stops there and says
// why, as the window's show does (which ends with exit code 1): vx_show returns 1, the page shows
// the reason and its status says the show stopped on an error, not that it ended.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { openBrowser } from './support.mjs';

let session;
before(async () => {
  session = await openBrowser();
});
after(async () => {
  await session.close();
});

test('a show that cannot write its next movie stops and says why', async () => {
  const context = await session.browser.createBrowserContext();
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(String(e)));
  await page.evaluateOnNewDocument(() => {
    localStorage.setItem('vortanex.flashNotice', 'seen');
    // Each instance of the program the page makes, for the test to reach its file system.
    let make;
    window.vxInstances = [];
    Object.defineProperty(window, 'createVortanex', {
      configurable: true,
      get: () => make && ((options) => make(options).then((m) => {
        window.vxInstances.push(m);
        return m;
      })),
      set: (f) => {
        make = f;
      },
    });
  });
  await page.goto(session.base + '?show=1234', { waitUntil: 'load' });
  await page.waitForFunction(() => window.vortanex && window.vortanex.show, { timeout: 60000 });
  // The show's folder goes while its first movie plays (as a TMPDIR that is cleared or full):
  // the next movie's files cannot be written. Then the movie is ended, and the show goes on to
  // the next.
  const folder = await page.evaluate(() => {
    for (const m of window.vxInstances) {
      let names;
      try {
        names = m.FS.readdir('/tmp');
      } catch (e) {
        continue;
      }
      const name = names.find((n) => n.startsWith('vortanex-show-'));
      if (!name) continue;
      const dir = '/tmp/' + name;
      for (const f of m.FS.readdir(dir)) if (f !== '.' && f !== '..') m.FS.unlink(dir + '/' + f);
      m.FS.rmdir(dir);
      m._vx_close();
      return dir;
    }
    return null;
  });
  assert.match(folder || '', /^\/tmp\/vortanex-show-[A-Za-z0-9]{6}$/);
  await page.waitForFunction(() => !window.vortanex.showing, { timeout: 30000 });
  const state = await page.evaluate(() => ({
    message: window.vortanex.message,
    status: document.getElementById('status').textContent,
    stderr: window.vortanex.stderr,
    button: document.getElementById('showbutton').textContent,
  }));
  const why = 'cannot copy /gallery/[A-Z]+\\.MOV to ' + folder + ': No such file or directory';
  assert.match(state.message, new RegExp('^The show stopped: ' + why + '$'));
  assert.equal(state.status, 'The show stopped on an error.');
  assert.match(state.stderr, new RegExp('^vortanex: the show ends: ' + why + '$', 'm'));
  assert.equal(state.button, 'Show');
  assert.deepEqual(page.errors, []);
  await context.close();
});
