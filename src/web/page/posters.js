// posters.js -- the gallery's posters, computed off the page's thread (a worker) by a program of
// their own (vortanex.js): one script run per movie dumps the frame buffer and the DAC at a few
// points of the movie, and the poster is the most telling dump: the most colourful, a little less
// for smooth bands or noise (the grain of host/picture_variety.h, and its noise threshold). Told
// {gallery, files, points}; answers {name, frame, picture} for each movie, then {done}.
/* global createVortanex, importScripts */
'use strict';
importScripts('vortanex.js');

const galleryDir = '/gallery';
// Below this grain (percent: host/picture_variety.h) a picture is smooth bands.
const smoothGrain = 5;

// How colourful a dump (64000 indices, 768 bytes of 6-bit DAC) looks: the spread and mean of its
// red-green and yellow-blue opponent channels, over every seventh pixel.
function colourfulness(vga) {
  let n = 0;
  let sumRg = 0;
  let sumYb = 0;
  let sqRg = 0;
  let sqYb = 0;
  for (let i = 0; i < 64000; i += 7) {
    const c = 64000 + vga[i] * 3;
    const rg = vga[c] - vga[c + 1];
    const yb = (vga[c] + vga[c + 1]) / 2 - vga[c + 2];
    sumRg += rg;
    sumYb += yb;
    sqRg += rg * rg;
    sqYb += yb * yb;
    n++;
  }
  const mRg = sumRg / n;
  const mYb = sumYb / n;
  const spread = Math.sqrt(sqRg / n - mRg * mRg + sqYb / n - mYb * mYb);
  return spread + 0.3 * Math.sqrt(mRg * mRg + mYb * mYb);
}

onmessage = async (message) => {
  const { gallery, files, points } = message.data;
  const dumps = [];
  let frames = [];
  let program = null;
  const vxPage = {
    now: () => performance.now(),
    wait: (kind, ms, wake) => setTimeout(() => wake(performance.now()), 0),
    present() {},
    encodePng: () => Promise.resolve(null),
    output(path) {
      const variety = JSON.parse(program.ccall('vx_picture_variety', 'string', ['string'], [path]));
      const picture = program.FS.readFile(path);
      // Smooth bands and noise tell less of a movie than its textured middle (a file that is no
      // dump is not taken at all).
      const weight = !variety ? 1 : variety.grain < smoothGrain ? 0.8 : variety.noisy ? 0.7 : 1;
      dumps.push({ score: colourfulness(picture) * weight, picture, frame: frames[dumps.length] });
    },
    status() {},
    showMovie() {},
  };
  try {
    program = await createVortanex({ vxPage, print() {}, printErr() {} });
    program.FS.mkdir(galleryDir);
    for (const [name, bytes] of Object.entries(files)) {
      program.FS.writeFile(galleryDir + '/' + name, bytes);
    }
    for (const entry of gallery) {
      let at = 0;
      let script = '';
      frames = [];
      for (const point of points) {
        const frame = Math.max(at + 1, Math.round(entry.frames * point));
        script += 'frames ' + (frame - at) + '\ndump-vga /poster.vga\n';
        frames.push(frame);
        at = frame;
      }
      program.FS.writeFile('/poster.txt', script + 'quit\n');
      dumps.length = 0;
      const args = [galleryDir + '/' + entry.movie,
                    entry.palette === '-' ? '-' : galleryDir + '/' + entry.palette];
      if (entry.image !== '-') args.push(galleryDir + '/' + entry.image);
      await program.ccall('vx_run', 'number', ['string', 'string', 'number'],
                          [args.join('\n'), '/poster.txt', -1], { async: true });
      const best = dumps.filter((d) => d.picture.length === 64768)
        .reduce((a, b) => (b.score > a.score ? b : a), { score: -Infinity, picture: null });
      if (best.picture) {
        postMessage({ name: entry.name, frame: best.frame, picture: best.picture },
                    [best.picture.buffer]);
      }
    }
  } catch (e) {
    postMessage({ error: String(e && e.message ? e.message : e) });
  }
  postMessage({ done: true });
};
