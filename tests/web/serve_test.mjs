// serve_test.mjs -- ./web's server (scripts/web-serve.mjs): the page's files, and a request too
// large to read answered with a page that says so.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { request } from 'node:http';
import { openBrowser } from './support.mjs';

let session;
before(async () => {
  session = await openBrowser();
});
after(async () => {
  await session.close();
});

test('an oversized request gets a page that says it is too large', async () => {
  // An address too long, in the browser; headers too large, from a plain client.
  const page = await session.browser.newPage();
  const response = await page.goto(session.base + '?args=' + 'A'.repeat(20000));
  assert.equal(response.status(), 431);
  assert.match(await page.evaluate(() => document.body.innerText),
               /^This request is too large: the server takes at most \d+ bytes of address/);
  await page.close();
  const answer = await new Promise((ok, fail) => {
    const url = new URL(session.base);
    const r = request({ host: url.hostname, port: url.port, path: '/',
                        headers: { 'X-Large': 'x'.repeat(20000) } }, (res) => {
      let body = '';
      res.on('data', (d) => (body += d));
      res.on('end', () => ok({ status: res.statusCode, type: res.headers['content-type'], body }));
    });
    r.on('error', fail);
    r.end();
  });
  assert.equal(answer.status, 431);
  assert.equal(answer.type, 'text/html; charset=utf-8');
  assert.match(answer.body, /This request is too large/);
  // The page itself is served as before.
  const ok = await session.browser.newPage();
  assert.equal((await ok.goto(session.base)).status(), 200);
  await ok.close();
});
