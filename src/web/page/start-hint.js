// start-hint.js -- the hint over the picture at a create start: what to try, the key help's key,
// saving and the end. Its lines come from the program's host (vx_start_hint, the key tables the
// window's hint is made from too); this only shows them, until the first key or for the seconds
// the host gives.
//
//   showStartHint(element, hint)   hint: {seconds, lines: [{text, heading}]}
//   hideStartHint()

let shown = null;  // {element, timer, onKey}

export function hideStartHint() {
  if (!shown) return;
  clearTimeout(shown.timer);
  document.removeEventListener('keydown', shown.onKey, true);
  shown.element.hidden = true;
  shown.element.textContent = '';
  shown = null;
}

export function showStartHint(element, hint) {
  hideStartHint();
  for (const line of hint.lines) {
    const p = document.createElement('p');
    p.textContent = line.text;
    if (line.heading) p.className = 'heading';
    element.append(p);
  }
  element.hidden = false;
  // The first key goes to the program as ever, and takes the hint away.
  const onKey = () => hideStartHint();
  document.addEventListener('keydown', onKey, true);
  shown = { element, onKey, timer: setTimeout(hideStartHint, hint.seconds * 1000) };
}
