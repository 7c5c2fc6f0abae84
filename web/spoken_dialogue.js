// The dialogue for a screen reader, beside the terminal, whose rows are
// hidden from it: every line in order in a region of its own (read at the
// reader's pace), each count said once in a polite live region, in the
// program's Japanese words and in plain ones, and each error in the alert
// region.
import {createTranscript, feedTranscript, spokenLine, transcriptLines} from './transcript.js';

function lineElement(document, text) {
  const line = document.createElement('div');
  line.textContent = text;
  return line;
}

function sayResult(region, spoken) {
  const document = region.ownerDocument;
  const japanese = document.createElement('span');
  japanese.lang = 'ja';
  japanese.textContent = spoken.japanese;
  region.replaceChildren(japanese, ` (${spoken.plain})`);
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
      last.textContent = line;
      last = transcript.appendChild(lineElement(document, ''));
      const spoken = spokenLine(line);
      if (spoken?.kind === 'result') sayResult(result, spoken);
      if (spoken?.kind === 'error') alert.textContent = spoken.text;
    }
    last.textContent = state.lines[state.lines.length - 1];
    while (transcript.childElementCount > transcriptLines) transcript.firstElementChild.remove();
  }

  reset();
  return {write, reset};
}
