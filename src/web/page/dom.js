// dom.js -- what the page's modules share of the page itself: its elements by id, the line over
// the picture, the status line, downloads.
import { noted } from './state.js';

export const $ = (id) => document.getElementById(id);

// The line over the picture ('' hides it).
export function showMessage(text) {
  noted('message', text);
  const box = $('message');
  box.textContent = text;
  box.hidden = !text;
}

export function setStatus(text) {
  $('status').textContent = text;
}

export function download(bytes, name, type) {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}

// files ([{name, bytes}]) as a button each that downloads it, in box (hidden when there are
// none).
export function offerDownloads(box, files) {
  box.textContent = '';
  for (const f of files) {
    const b = document.createElement('button');
    b.type = 'button';
    b.textContent = 'Download ' + f.name;
    b.dataset.file = f.name;
    b.onclick = () => download(f.bytes, f.name, 'application/octet-stream');
    box.appendChild(b);
  }
  box.hidden = files.length === 0;
}

// The time now as a file name's part: 20250131-235959.
export function stamp() {
  const d = new Date();
  const two = (n) => String(n).padStart(2, '0');
  return d.getFullYear() + two(d.getMonth() + 1) + two(d.getDate()) + '-' + two(d.getHours()) +
         two(d.getMinutes()) + two(d.getSeconds());
}
