// script_memory_test.mjs -- scripts whose counts and texts are large run in the page as in the
// native program; a script larger than a script may be is refused before its run in one line, as
// natively; and no failed or refused run keeps the next Start from working.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { openBrowser, openPage, runNative, waitForEnd } from './support.mjs';

let session;
before(async () => {
  session = await openBrowser();
});
after(async () => {
  await session.close();
});

const limit = 4 * 1024 * 1024;  // the most bytes a script may have

// Starts a script run from the page's automation interface and waits for its end.
async function runScript(page, script, args = '-') {
  await page.evaluate((s, a) => window.vortanex.start(a, { script: s }), script, args);
  return {
    exitCode: await waitForEnd(page, 300000),
    ...(await page.evaluate(() => ({
      stdout: window.vortanex.stdout,
      stderr: window.vortanex.stderr,
      message: window.vortanex.message,
    }))),
  };
}

const small = 'frames 3\nkey Esc\n';

// Each gives its keys to the program-mode screen, which reads them without computing a frame.
test('repeat counts, long typed texts and many lines run as in the native program', async () => {
  const cases = [
    ['key q x100000 twice', 'key q x100000\nkey q x100000\n'],
    ['type with 200 000 characters', 'type ' + 'q'.repeat(200000) + '\n'],
    ['300 000 lines of key q', 'key q\n'.repeat(300000)],
  ];
  const page = await openPage(session);
  for (const [name, keys] of cases) {
    const script = 'key F1\n' + keys + 'key Esc\nkey Esc\n';
    const web = await runScript(page, script);
    const native = runNative(script, ['-']);
    assert.equal(web.exitCode, native.status, name);
    assert.equal(web.stdout, native.stdout, name);
    assert.equal(web.message, '', name);
  }
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a script at the size limit runs; one byte more is refused in one line, as natively', async () => {
  const head = 'frames 2\nkey Esc\n';
  let comment = '#';
  while ((limit - head.length - comment.length - 1) % 5) comment += '#';
  const atLimit = head + comment + '\n' +
                  'quit\n'.repeat((limit - head.length - comment.length - 1) / 5);
  assert.equal(atLimit.length, limit);
  const over = atLimit + '\n';
  const page = await openPage(session);
  const fits = await runScript(page, atLimit);
  assert.equal(fits.exitCode, 0);
  assert.match(fits.stdout, / Computed images: 2\n/);
  const refused = await runScript(page, over);
  assert.equal(refused.exitCode, 2);
  const line = ' is larger than 4194304 bytes (4 MiB), the most a script may have\n';
  assert.equal(refused.stderr, 'vortanex: script' + line);
  assert.equal(refused.stdout, '', 'nothing ran');
  // The same line natively, which names the script's file.
  const native = runNative(over, ['-']);
  assert.equal(native.status, 2);
  assert.equal(native.stderr, 'vortanex: script.txt' + line);
  assert.equal(native.stdout, '');
  assert.equal((await runScript(page, small)).exitCode, 0, 'the next Start works');
  await page.close();
});

test('a run that stops with a fault leaves a working page: the next Start runs, the files kept', async () => {
  const page = await openPage(session, '?args=MINE.MOV');
  await page.waitForFunction(() => window.vortanex.computedImages > 5);
  await page.click('#end');
  assert.equal(await waitForEnd(page), 0);
  const files = await page.evaluate(() => window.vortanex.files());
  assert.deepEqual(files.map((f) => f.name), ['MINE.MOV']);
  // The next picture the program shows fails in the page: the run stops in the middle. (The
  // gallery's posters, drawn the same way, are done first.)
  await page.waitForFunction(() => window.vortanex.postersDone, { timeout: 60000 });
  await page.evaluate(() => {
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function () {
      CanvasRenderingContext2D.prototype.putImageData = put;
      throw new Error('no picture');
    };
  });
  const failed = await runScript(page, small);
  assert.match(failed.message, /^The program stopped: /);
  for (const attempt of [1, 2]) {
    const next = await runScript(page, small);
    assert.equal(next.exitCode, 0, `Start ${attempt} after the fault`);
    assert.match(next.stdout, / Computed images: 3\n/);
  }
  assert.deepEqual(await page.evaluate(() => window.vortanex.files()), files);
  await page.close();
});
