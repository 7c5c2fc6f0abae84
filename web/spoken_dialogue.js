// The dialogue for a screen reader, beside the terminal, whose rows are
// hidden from it: every line in order in a region of its own (read at the
// reader's pace), each count said in a polite live region (of a burst, the
// last), in the program's Japanese words and in plain ones, and each error
// in the alert region.
import {createTranscript, feedTranscript, spokenLine, transcriptLines} from './transcript.js';

// A line in Japanese (the banner, a count) is marked so, for the reader's voice.
const japanese = /[\u3040-\u30ff\u4e00-\u9fff]/;
function setLine(line, text) {
  line.textContent = text;
  if (japanese.test(text)) line.lang = 'ja';
  else line.removeAttribute('lang');
}

function lineElement(document, text) {
  const line = document.createElement('div');
  setLine(line, text);
  return line;
}

function sayResult(region, spoken) {
  const document = region.ownerDocument;
  const words = document.createElement('span');
  words.lang = 'ja';
  words.textContent = spoken.japanese;
  region.replaceChildren(words, ` (${spoken.plain})`);
}

// Onto the page: the lines ended since the last frame, in place of the line
// that was still being written, and `open`, the one now being written; the
// oldest go beyond the lines kept. The last count among them is said.
function showLines({transcript, result}, lines, open) {
  const document = transcript.ownerDocument;
  let lastSpoken = null;
  const added = document.createDocumentFragment();
  for (const [index, line] of lines.entries()) {
    if (index === 0) setLine(transcript.lastElementChild, line);
    else added.appendChild(lineElement(document, line));
    const spoken = spokenLine(line);
    if (spoken?.kind === 'result') lastSpoken = spoken;
  }
  if (lines.length === 0) setLine(transcript.lastElementChild, open);
  else added.appendChild(lineElement(document, open));
  transcript.appendChild(added);
  for (let extra = transcript.childElementCount - transcriptLines; extra > 0; extra--) {
    transcript.firstElementChild.remove();
  }
  if (lastSpoken !== null) sayResult(result, lastSpoken);
}

// elements: transcript (the lines), result (a polite live region), alert
// (the page's alert region). What is written goes into the lines at once,
// and onto the page once a frame: a pasted batch writes thousands of lines,
// and each change of the page costs the browser a pass over it. The live
// region then says the last count of the frame alone, as a burst of polite
// announcements, one after another, would tell nobody more.
export function createSpokenDialogue({transcript, result, alert}) {
  const document = transcript.ownerDocument;
  const window = document.defaultView;
  let state = createTranscript();
  let ended = [];  // lines ended since the last frame
  let frame = null;

  function show() {
    frame = null;
    showLines({transcript, result}, ended, state.lines[state.lines.length - 1]);
    ended = [];
  }

  function reset() {
    if (frame !== null) window.cancelAnimationFrame(frame);
    frame = null;
    ended = [];
    state = createTranscript();
    transcript.replaceChildren(lineElement(document, ''));
    result.replaceChildren();
  }

  // Takes what is written to the terminal. An error is told at once, in
  // its place among the page's other notices.
  function write(text) {
    for (const line of feedTranscript(state, text)) {
      ended.push(line);
      if (spokenLine(line)?.kind === 'error') alert.textContent = line;
    }
    // Where frames wait (a tab in the background), no more than the lines kept.
    if (ended.length > transcriptLines) ended.splice(0, ended.length - transcriptLines);
    if (frame === null) frame = window.requestAnimationFrame(show);
  }

  reset();
  return {write, reset};
}
