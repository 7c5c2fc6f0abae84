// The dialogue for a screen reader, beside the terminal, whose rows are
// hidden from it: every line in order in a region of its own (read at the
// reader's pace), each count said once in a polite live region, in the
// program's Japanese words and in plain ones, and each error in the alert
// region.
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

// elements: transcript (the lines), result (a polite live region), alert
// (the page's alert region).
export function createSpokenDialogue({transcript, result, alert}) {
  const document = transcript.ownerDocument;
  let state = createTranscript();

  function reset() {
    state = createTranscript();
    transcript.replaceChildren(lineElement(document, ''));
    result.replaceChildren();
  }

  // Takes what is written to the terminal.
  function write(text) {
    const ended = feedTranscript(state, text);
    let last = transcript.lastElementChild;
    for (const line of ended) {
      setLine(last, line);
      last = transcript.appendChild(lineElement(document, ''));
      const spoken = spokenLine(line);
      if (spoken?.kind === 'result') sayResult(result, spoken);
      if (spoken?.kind === 'error') alert.textContent = spoken.text;
    }
    setLine(last, state.lines[state.lines.length - 1]);
    while (transcript.childElementCount > transcriptLines) transcript.firstElementChild.remove();
  }

  reset();
  return {write, reset};
}
