// web-bench.mjs -- the cost per frame of the heaviest effects and views in the page's wasm build
// (build-web.work/cmake/vortanex_node.js: the page's compile and link settings, ASYNCIFY included,
// run by node) next to the native Release program (build/vortanex), in the same run. Each case
// is a headless script run of N and of 2N frames; the difference over N is the cost per frame,
// free of start-up. Usage: node scripts/web-bench.mjs [N]   (after ./web --build-only and a
// Release build in build/)
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const frames = Number(process.argv[2] || 2000);
const native = process.env.VX_NATIVE || join(root, 'build/vortanex');
const wasmDir = join(root, 'build-web.work/cmake');

const cases = [
  ['plasma2, big window, flat view', 'key w\nkey PgUp\n'],
  ['plasma2, big window, star view', 'key w\nkey PgUp\nkey F8\n'],
  ['plasma2, big window, voxel view', 'key w\nkey PgUp\nkey F3\n'],
  ['plasma2, big window, magic picture', 'key w\nkey PgUp\nkey F7\n'],
  ['circuit board, big window', 'key p\nkey PgUp\n'],
  ['mechano, big window', 'key m\nkey PgUp\n'],
];
const scriptOf = (keys, n) => `${keys}frames ${n}\nkey Esc\n`;

const createVortanex = createRequire(import.meta.url)(join(wasmDir, 'vortanex_node.js'));
const Module = await createVortanex({
  wasmBinary: readFileSync(join(wasmDir, 'vortanex_node.wasm')),
  print: () => {},
  printErr: (t) => process.stderr.write(t + '\n'),
  vxPage: {
    now: () => performance.now(),
    wait: (kind, ms, wake) => setImmediate(() => wake(performance.now())),
    present: () => {},
    encodePng: async () => null,
    output: () => {},
    status: () => {},
  },
});

// A run as the page starts one: the script in a file of the wasm's file system. A run that does
// not end normally fails the benchmark, so a page interface that has moved on is seen.
async function wasmSeconds(script) {
  Module.FS.writeFile('/bench-script.txt', script);
  const t0 = performance.now();
  const code = await Module.ccall('vx_run', 'number', ['string', 'string', 'number'],
                                  ['-', '/bench-script.txt', -1], { async: true });
  const t = (performance.now() - t0) / 1000;
  if (code !== 0) throw new Error(`wasm run failed with exit code ${code}`);
  return t;
}

function nativeSeconds(script) {
  const dir = mkdtempSync(join(tmpdir(), 'vx-bench-'));
  try {
    writeFileSync(join(dir, 's.txt'), script);
    const t0 = performance.now();
    const run = spawnSync(native, ['--headless', '--script', 's.txt', '-'], { cwd: dir });
    if (run.status !== 0) throw new Error(`native run failed: ${run.stderr}`);
    return (performance.now() - t0) / 1000;
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

const best = async (f) => {
  let t = Infinity;
  for (let i = 0; i < 3; i++) t = Math.min(t, await f());
  return t;
};

console.log(`| case (${frames} frames) | native µs/frame | wasm µs/frame | wasm / native |`);
console.log('|---|---|---|---|');
for (const [name, keys] of cases) {
  const n = (await best(() => nativeSeconds(scriptOf(keys, 2 * frames)))) -
            (await best(() => nativeSeconds(scriptOf(keys, frames))));
  const w = (await best(() => wasmSeconds(scriptOf(keys, 2 * frames)))) -
            (await best(() => wasmSeconds(scriptOf(keys, frames))));
  const us = (s) => ((s * 1e6) / frames).toFixed(1);
  console.log(`| ${name} | ${us(n)} | ${us(w)} | ${(w / n).toFixed(2)} |`);
}
