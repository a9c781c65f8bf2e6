// state_test.mjs -- the page's one state on its own (src/web/page/state.js, in node): a run and
// the show exclude each other, a start clears what the last one left, the view and
// window.vortanex cannot be written, each change takes only what it is for, and the fields
// and calls are the ones its header documents.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { automation, callNames, createState } from '../../src/web/page/state.js';

const calls = () => {
  const given = {};
  for (const name of callNames.filter((n) => n !== 'computedImages')) given[name] = () => name;
  return Object.defineProperty(given, 'computedImages', { enumerable: true, get: () => 7 });
};

test('a run and the show exclude each other, and each gives the program back at its end', () => {
  const page = createState();
  const { state } = page;
  assert.equal(page.claimRun('stored', 'Gallery: flight'), true);
  assert.deepEqual([state.running, state.runKind, state.label, state.scriptRun],
                   [true, 'stored', 'Gallery: flight', false]);
  assert.equal(page.claimRun('script'), false, 'no second run');
  assert.equal(page.showStarts(), false, 'no show during a run');
  assert.equal(state.runKind, 'stored');
  page.runEnds(0);
  assert.deepEqual([state.running, state.label, state.exitCode, state.ended], [false, '', 0, true]);
  assert.equal(state.runKind, 'stored', 'the last run\'s kind stays');

  assert.equal(page.showStarts(), true);
  assert.deepEqual([state.showing, state.front], [true, 'show']);
  assert.equal(page.showStarts(), false, 'one show');
  assert.equal(page.claimRun('link'), false, 'no run during the show');
  page.showPlays({ position: 1, gallery: 'flight', title: 'flight', seed: 3 });
  assert.equal(state.show.gallery, 'flight');
  page.showEnds();
  assert.deepEqual([state.showing, state.show, state.front], [false, null, '']);
  page.showPlays({ position: 2 });
  assert.equal(state.show, null, 'no movie of a show that has ended');

  assert.equal(page.claimRun('script'), true);
  assert.equal(state.scriptRun, true);
  assert.throws(() => createState().claimRun('other'), /no such run/);
});

test('a start clears what the last one left, and its end keeps its outcome', () => {
  const page = createState();
  const { state } = page;
  page.claimRun('stored');
  page.runStarts(['A.MOV'], '/dos');
  page.printed('stdout', 'one\n');
  page.printed('stderr', 'two\n');
  page.outputWritten('a.vga', new Uint8Array([1]));
  page.outputWritten('b.png', new Uint8Array([2]));
  assert.equal(page.statusShown({ title: 'VORTANEX - A.MOV - recording', recording: true }), true);
  page.recordingKept({ name: 'A.MOV', length: 9 });
  page.runEnds(2);
  page.movieKept({ line: 'Movie saved as A.MOV', file: 'A.MOV' });
  assert.deepEqual([state.exitCode, state.ended, state.status], [2, true, null]);
  assert.deepEqual(Object.keys(state.outputs), ['a.vga', 'b.png']);
  assert.deepEqual([state.stdout, state.stderr], ['one\n', 'two\n']);
  assert.deepEqual(state.movieKept, { line: 'Movie saved as A.MOV', file: 'A.MOV' });
  assert.deepEqual(state.lastStart, { args: ['A.MOV'], dir: '/dos' });

  page.claimRun('script');
  // Claimed, not started yet: the last start's outcome is still there to read.
  assert.deepEqual([state.exitCode, state.ended], [2, true]);
  page.runStarts(['-'], '/run');
  assert.deepEqual(
    [state.outputs, state.stdout, state.stderr, state.exitCode, state.ended, state.status,
     state.kept, state.movieKept],
    [{}, '', '', null, false, null, null, null]);
  assert.deepEqual(state.lastStart, { args: ['-'], dir: '/run' });
  assert.throws(() => page.printed('stdin', 'x'), /no such stream/);
});

test('the show\'s status is the page\'s own: the program\'s is not taken while the show plays',
     () => {
  const page = createState();
  page.showStarts();
  assert.equal(page.statusShown({ title: 'VORTANEX - SHOW.MOV - playing' }), false);
  assert.equal(page.state.status, null);
  page.showEnds();
  assert.equal(page.statusShown({ title: 'VORTANEX' }), true);
  assert.deepEqual(page.state.status, { title: 'VORTANEX' });
});

test('the view and what it holds cannot be written', () => {
  const page = createState();
  const { state } = page;
  page.claimRun('stored');
  page.runStarts(['A.MOV'], '/dos');
  page.statusShown({ title: 'T', recording: true });
  page.outputWritten('a.vga', new Uint8Array([1]));
  page.posterDrawn('flight', 40);
  const given = { title: 'T', recording: true };
  page.statusShown(given);
  given.title = 'changed by its giver';
  assert.equal(state.status.title, 'T', 'the state holds a copy');
  assert.throws(() => {
    state.running = false;
  }, TypeError);
  assert.throws(() => {
    state.status.recording = false;
  }, TypeError);
  assert.throws(() => {
    state.outputs['b.vga'] = new Uint8Array();
  }, TypeError);
  assert.throws(() => {
    state.posterFrames.flight = 1;
  }, TypeError);
  assert.throws(() => {
    state.lastStart.args.push('B.PAL');
  }, TypeError);
  assert.throws(() => {
    state.ready = true;
  }, TypeError);
  assert.equal(state.running, true);
  assert.equal(state.ready, false);
});

test('each change takes only what it is for', () => {
  const page = createState();
  const { state } = page;
  page.noted('message', 'hello');
  page.noted('keyboardLock', 'asked');
  assert.deepEqual([state.message, state.keyboardLock], ['hello', 'asked']);
  assert.throws(() => page.noted('running', true), /no such note/);
  assert.throws(() => page.noted('status', {}), /no such note/);
  assert.equal(state.running, false);

  page.storeWork(1);
  page.storeWork(1);
  page.storeWork(-1);
  assert.equal(state.storing, 1);
  page.storeWork(-1);
  assert.throws(() => page.storeWork(-1), /no store work/);
  assert.throws(() => page.storeWork(2), /by one/);
  assert.equal(state.storing, 0);

  page.frontShows('poster');
  assert.equal(state.front, 'poster');
  assert.throws(() => page.frontShows('show'), /cannot show/, 'the show sets it itself');
  assert.throws(() => page.frontShows('banner'), /cannot show/);
  page.frontShows('');
  page.showStarts();
  assert.throws(() => page.frontShows('poster'), /cannot show/, 'not over the show');

  page.posterDrawn('flight', 40);
  page.posterDrawn('plasmas', 900);
  page.postersDone();
  assert.deepEqual([state.posters, state.posterFrames, state.postersDone],
                   [2, { flight: 40, plasmas: 900 }, true]);
});

test('window.vortanex is the state read-only with exactly the documented calls', () => {
  const page = createState();
  const vortanex = automation(page.state, calls());
  assert.equal(vortanex.running, false);
  page.claimRun('stored');
  assert.equal(vortanex.running, true, 'a live view');
  assert.equal(vortanex.start(), 'start');
  assert.equal(vortanex.computedImages, 7);
  assert.throws(() => {
    vortanex.running = false;
  }, TypeError);
  assert.throws(() => {
    vortanex.start = () => 'other';
  }, TypeError);
  assert.throws(() => {
    vortanex.extra = 1;
  }, TypeError);

  const without = calls();
  delete without.mouse;
  assert.throws(() => automation(page.state, without), /missing mouse/);
  assert.throws(() => automation(page.state, { ...calls(), reboot: () => {} }), /unknown reboot/);
  const clash = calls();
  Object.defineProperty(clash, 'running', { enumerable: true, value: () => true });
  assert.throws(() => automation(page.state, clash), /unknown running/);
});

test('the fields and calls are the ones state.js\'s header documents', () => {
  const source = readFileSync(new URL('../../src/web/page/state.js', import.meta.url), 'utf8');
  const header = source.slice(0, source.indexOf('\nexport'));
  const fieldsPart = header.slice(header.indexOf('// The fields'), header.indexOf('// The calls'));
  const callsPart = header.slice(header.indexOf('// The calls'));
  // Each entry starts a line with three spaces: "name", "a, b", "name(args)" or "f(), g()".
  const entries = (part) => [...part.matchAll(/^\/\/ {3}([a-zA-Z][\w(), ]*?)(?: {2,}|$)/gm)]
    .flatMap((m) => m[1].replace(/\([^)]*\)/g, '').split(/,\s*/))
    .map((e) => e.trim())
    .filter(Boolean);
  assert.deepEqual(entries(fieldsPart).sort(), Object.keys(createState().state).sort());
  assert.deepEqual(entries(callsPart).sort(), [...callNames].sort());
});
