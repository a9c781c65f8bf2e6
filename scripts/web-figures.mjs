// web-figures.mjs -- the web page's figures: how long a create start from the address takes to
// its first picture, frames computed per second in headless chromium (Plasma2 over the big window
// in the flat view, and in the star view), the transfer size of the page's program (wasm + js,
// gzipped) and the page's memory over a long run of LONG frames.
// Usage: node scripts/web-figures.mjs [FRAMES [LONG]]   (defaults 3000 and 100000; after
// ./web --build-only; NODE_PATH is not needed, the import resolves from tests/web)
import { readdirSync, readFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { join } from 'node:path';
import { base64Url, openBrowser, pageDir } from '../tests/web/support.mjs';

const frames = Number(process.argv[2] || 3000);
const long = Math.max(2000, Number(process.argv[3] || 100000));
const session = await openBrowser();

async function rate(name, script) {
  const page = await session.browser.newPage();
  await page.goto(`${session.base}?args=-#script=${base64Url(script)}`);
  await page.waitForFunction(() => window.vortanex && window.vortanex.ready);
  const t0 = await page.evaluate(() => performance.now());
  await page.waitForFunction(() => window.vortanex.ended, { timeout: 600000, polling: 100 });
  const t1 = await page.evaluate(() => performance.now());
  const images = await page.evaluate(() => window.vortanex.computedImages);
  const memory = await page.evaluate(() => window.vortanex.memory());
  console.log(`${name}: ${images} frames in ${((t1 - t0) / 1000).toFixed(2)} s = ` +
              `${((images * 1000) / (t1 - t0)).toFixed(0)} frames/s; heap in use at the end ` +
              `${memory.inUse} of ${memory.total} bytes`);
  await page.close();
}

// A create start (?args=, no movie) in a new browser context each time (nothing cached but what
// the browser keeps of the files): the time from the page's start to the first picture the run
// draws on the page's canvas, the least of five.
{
  let least = Infinity;
  for (let i = 0; i < 5; i++) {
    const context = await session.browser.createBrowserContext();
    const page = await context.newPage();
    await page.evaluateOnNewDocument(() => {
      // The run's pictures go to a canvas outside the page (putImageData), then onto #picture.
      const put = CanvasRenderingContext2D.prototype.putImageData;
      const draw = CanvasRenderingContext2D.prototype.drawImage;
      let shown = false;
      window.firstPictureAt = null;
      CanvasRenderingContext2D.prototype.putImageData = function (...args) {
        if (!this.canvas.isConnected) shown = true;
        return put.apply(this, args);
      };
      CanvasRenderingContext2D.prototype.drawImage = function (...args) {
        if (shown && window.firstPictureAt === null && this.canvas.id === 'picture') {
          window.firstPictureAt = performance.now();
        }
        return draw.apply(this, args);
      };
    });
    await page.goto(`${session.base}?args=`);
    await page.waitForFunction(() => window.firstPictureAt !== null, { timeout: 60000, polling: 5 });
    least = Math.min(least, await page.evaluate(() => window.firstPictureAt));
    await context.close();
  }
  console.log(`create start from the address: its first picture ${least.toFixed(1)} ms after ` +
              `the page's start (least of 5)`);
}
await rate('plasma2, big window, flat view', `key w\nkey PgUp\nframes ${frames}\nkey Esc\n`);
await rate('plasma2, big window, star view', `key w\nkey PgUp\nkey F8\nframes ${frames}\nkey Esc\n`);
// The memory over a long run: the heap in use after 1,000 frames and near the end of the run
// (every effect order is run again by the plasma views' keys).
{
  const page = await session.browser.newPage();
  const script = `key w\nkey PgUp\nframes 500\nkey F3\nframes 500\nkey r\nkey F8\nframes ${long - 1000}\nkey Esc\n`;
  await page.goto(`${session.base}?args=-#script=${base64Url(script)}`);
  await page.waitForFunction(() => window.vortanex && window.vortanex.computedImages > 1000,
                             { polling: 20, timeout: 600000 });
  const early = await page.evaluate(() => window.vortanex.memory());
  await page.waitForFunction((end) => window.vortanex.computedImages > end,
                             { polling: 20, timeout: 600000 }, long - 500);
  const late = await page.evaluate(() => window.vortanex.memory());
  const images = await page.evaluate(() => window.vortanex.computedImages);
  console.log(`memory: heap in use ${early.inUse} bytes after 1,000 frames, ${late.inUse} after ` +
              `${images}; wasm memory ${early.total} and ${late.total} bytes (fixed)`);
  await page.close();
}
await session.close();

const wasm = readFileSync(join(pageDir, 'vortanex.wasm'));
const js = readFileSync(join(pageDir, 'vortanex.js'));
// The page's own files: its html, css and scripts (the program's and the workers' apart).
const notPage = ['vortanex.js', 'vortanex-export.js', 'vortanex_node.js', 'export-worker.js',
                 'posters.js'];
const page = readdirSync(pageDir)
  .filter((f) => /\.(html|css|js)$/.test(f) && !notPage.includes(f))
  .map((f) => readFileSync(join(pageDir, f)));
const gz = (b) => gzipSync(b, { level: 9 }).length;
console.log(`transfer: vortanex.wasm ${wasm.length} bytes (${gz(wasm)} gzipped), vortanex.js ` +
            `${js.length} (${gz(js)} gzipped); wasm + js gzipped ${gz(wasm) + gz(js)} bytes; ` +
            `with the page's html, css and js ${gz(wasm) + gz(js) + page.reduce((a, b) => a + gz(b), 0)}`);
// The export module, loaded at the first export only.
const exporting = ['vortanex-export.wasm', 'vortanex-export.js', 'export-worker.js']
  .map((f) => gz(readFileSync(join(pageDir, f))));
console.log(`export module (at the first export): wasm ${exporting[0]}, js ${exporting[1]}, ` +
            `worker ${exporting[2]} bytes gzipped; ${exporting.reduce((a, b) => a + b, 0)} in all`);
