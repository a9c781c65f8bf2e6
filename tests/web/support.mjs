// support.mjs -- what the browser tests share: the page served from build-web/ on 127.0.0.1,
// Debian's chromium headless (puppeteer-core, no browser download), the native program for
// comparisons, and small helpers to wait for the page's automation interface.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { serve } from '../../scripts/web-serve.mjs';

export { puppeteer };  // for the scripts that drive the browser themselves (web-compare.mjs)

export const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const pageDir = process.env.VX_WEB_DIR || join(root, 'build-web');
export const nativeBinary = resolve(process.env.VX_BINARY || join(root, 'build-test/vortanex'));

// One browser and one server for a test file. The page is at base (127.0.0.1, where the
// browser counts plain http as secure) and at plainBase, a name for the same server that is
// plain http away from this machine to the browser (no clipboard there, for one).
const plainHost = 'vortanex.test';
export async function openBrowser() {
  const server = await serve(pageDir, 0);
  const args = ['--headless=new', '--disable-gpu', '--mute-audio', '--no-first-run',
                '--disable-dev-shm-usage', '--autoplay-policy=no-user-gesture-required',
                `--host-resolver-rules=MAP ${plainHost} 127.0.0.1`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: process.env.VX_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args,
  });
  const base = `http://127.0.0.1:${server.address().port}/`;
  return {
    browser,
    base,
    plainBase: `http://${plainHost}:${server.address().port}/`,
    async close() {
      await browser.close();
      await new Promise((ok) => server.close(ok));
    },
  };
}

export function base64Url(text) {
  return Buffer.from(text, 'utf8').toString('base64url');
}

// The page, opened and started; console errors collected.
export async function openPage(session, path = '', { context = null, base = session.base } = {}) {
  const page = await (context || session.browser).newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(String(e)));
  await page.goto(base + path, { waitUntil: 'load' });
  await page.waitForFunction(() => window.vortanex && window.vortanex.ready, { timeout: 30000 });
  return page;
}

export async function waitForEnd(page, timeout = 120000) {
  await page.waitForFunction(() => window.vortanex.ended, { timeout, polling: 50 });
  return page.evaluate(() => window.vortanex.exitCode);
}

// Every output item as bytes: {name: Buffer}.
export async function outputsOf(page) {
  const outputs = await page.evaluate(() => {
    const all = {};
    for (const [name, bytes] of Object.entries(window.vortanex.outputs)) all[name] = Array.from(bytes);
    return all;
  });
  return Object.fromEntries(Object.entries(outputs).map(([k, v]) => [k, Buffer.from(v)]));
}

// The native program's headless run of the same script and arguments in a fresh directory
// (with the given files in it): its exit code, stdout, stderr (of a failed run) and the named
// files it wrote.
export function runNative(script, args, { files = {}, outputs = [] } = {}) {
  const dir = mkdtempSync(join(tmpdir(), 'vx-web-native-'));
  try {
    for (const [name, bytes] of Object.entries(files)) writeFileSync(join(dir, name), bytes);
    writeFileSync(join(dir, 'script.txt'), script);
    let status = 0;
    let stdout = '';
    let stderr = '';
    try {
      stdout = execFileSync(nativeBinary, ['--headless', '--script', 'script.txt', ...args],
                            { cwd: dir, stdio: ['ignore', 'pipe', 'pipe'],
                              env: { ...process.env, ASAN_OPTIONS: 'detect_leaks=0' } }).toString();
    } catch (e) {
      status = e.status;
      stdout = e.stdout ? e.stdout.toString() : '';
      stderr = e.stderr ? e.stderr.toString() : '';
    }
    const written = {};
    for (const name of outputs) written[name] = readFileSync(join(dir, name));
    return { status, stdout, stderr, outputs: written };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}
