// web-compare.mjs -- the web page's speed figures for several builds of the page side by side, in
// turns, in headless chromium: how long a create start from the address (?args=) takes to its
// first picture on the page's canvas, and the cost of a frame in a script run of Plasma2 over the
// big window in the flat view and in the star view; each build's least of the rounds.
// Usage: node scripts/web-compare.mjs ROUNDS FRAMES DIR...   (each DIR a page as ./web builds it,
// build-web/ or a copy of an older build's).
// For one core or a few, run it under taskset: the browser's processes inherit it.
import { puppeteer } from '../tests/web/support.mjs';
import { serve } from './web-serve.mjs';

const [roundsText, framesText, ...dirs] = process.argv.slice(2);
const rounds = Number(roundsText);
const frames = Number(framesText);
if (!(rounds >= 1) || !(frames >= 1) || !dirs.length) {
  console.error('usage: node scripts/web-compare.mjs ROUNDS FRAMES DIR...');
  process.exit(2);
}
const servers = await Promise.all(dirs.map((d) => serve(d, 0)));
const args = ['--headless=new', '--disable-gpu', '--mute-audio', '--no-first-run',
              '--disable-dev-shm-usage', '--disable-background-networking',
              '--disable-component-update', '--disable-sync'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({
  executablePath: process.env.VX_CHROMIUM || '/usr/bin/chromium', headless: true, args,
});
const base = (i) => `http://127.0.0.1:${servers[i].address().port}/`;

// Milliseconds from the page's start to the first picture a create start draws on #picture (the
// run's pictures go to a canvas outside the page first), in a browser context of its own.
async function firstPicture(i) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.evaluateOnNewDocument(() => {
    const put = CanvasRenderingContext2D.prototype.putImageData;
    const draw = CanvasRenderingContext2D.prototype.drawImage;
    let shown = false;
    window.firstPictureAt = null;
    CanvasRenderingContext2D.prototype.putImageData = function (...a) {
      if (!this.canvas.isConnected) shown = true;
      return put.apply(this, a);
    };
    CanvasRenderingContext2D.prototype.drawImage = function (...a) {
      if (shown && window.firstPictureAt === null && this.canvas.id === 'picture') {
        window.firstPictureAt = performance.now();
      }
      return draw.apply(this, a);
    };
  });
  await page.goto(`${base(i)}?args=`);
  await page.waitForFunction(() => window.firstPictureAt !== null, { timeout: 60000, polling: 5 });
  const at = await page.evaluate(() => window.firstPictureAt);
  await context.close();
  return at;
}

// Microseconds a frame of a script run (from the page's ready to its end).
async function frameCost(i, script) {
  const page = await browser.newPage();
  await page.goto(`${base(i)}?args=-#script=${Buffer.from(script).toString('base64url')}`);
  await page.waitForFunction(() => window.vortanex && window.vortanex.ready);
  const t0 = await page.evaluate(() => performance.now());
  await page.waitForFunction(() => window.vortanex.ended, { timeout: 600000, polling: 100 });
  const t1 = await page.evaluate(() => performance.now());
  const images = await page.evaluate(() => window.vortanex.computedImages);
  await page.close();
  return ((t1 - t0) * 1000) / images;
}

const best = dirs.map(() => ({ first: Infinity, flat: Infinity, star: Infinity }));
for (let r = 0; r < rounds; r++) {
  for (let i = 0; i < dirs.length; i++) {
    const b = best[i];
    b.first = Math.min(b.first, await firstPicture(i));
    b.flat = Math.min(b.flat, await frameCost(i, `key w\nkey PgUp\nframes ${frames}\nkey Esc\n`));
    b.star = Math.min(b.star,
                      await frameCost(i, `key w\nkey PgUp\nkey F8\nframes ${frames}\nkey Esc\n`));
  }
}
console.log(`| page (least of ${rounds}, ${frames} frames) | first picture of a create start ms | ` +
            'Plasma2 flat view us/frame | star view us/frame |');
console.log('|---|---|---|---|');
dirs.forEach((d, i) => console.log(`| ${d} | ${best[i].first.toFixed(1)} | ` +
                                   `${best[i].flat.toFixed(1)} | ${best[i].star.toFixed(1)} |`));
await browser.close();
for (const s of servers) s.close();
