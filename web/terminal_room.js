// The room the window leaves the terminal, measured in the page: the page's
// width, and the height of the screen less the on-screen keys under the
// terminal (and its focus outline), so that the keys and the prompt stay on
// the screen. Measured at a zoom of 1, as a phone shows the page once its
// width fits: a phone that has zoomed out over a wide first layout would
// otherwise give rows below the screen.
import {fitTerminal} from './terminal_fit.js';

const padding = 12;  // the terminal's own, both sides together
const outline = 5;  // the focus outline's width and offset, each side
// Fewer rows than these under the heading (a phone on its side): the
// terminal takes the whole height, and the heading is scrolled away.
const rowsUnderHeading = 12;

// The character cell of the terminal's font, at a font size of 1.
export function measureCell(document, fontFamily) {
  const probe = document.createElement('span');
  probe.className = 'measure';
  probe.style.fontFamily = fontFamily;
  probe.style.fontSize = '100px';
  probe.style.lineHeight = 'normal';
  probe.textContent = '0'.repeat(20);
  document.body.append(probe);
  const box = probe.getBoundingClientRect();
  probe.remove();
  return {width: box.width / 20 / 100, height: box.height / 100};
}

function outerHeight(element) {
  const style = getComputedStyle(element);
  return element.getBoundingClientRect().height + parseFloat(style.marginTop) + parseFloat(style.marginBottom);
}

// The terminal's size for the window: {fontSize, columns, rows, underHeading}.
// `cell` is the character cell at a font size of 1 as the terminal draws it.
export function terminalSizeForWindow({terminalBox, keys, cell}) {
  const view = window.visualViewport;
  const document = terminalBox.ownerDocument;
  const screenWidth = view ? Math.min(view.width * view.scale, window.innerWidth) : window.innerWidth;
  const screenHeight = view ? view.height * view.scale : window.innerHeight;
  const bodyMargin = parseFloat(getComputedStyle(document.body).marginLeft) * 2;
  const width = Math.min(document.documentElement.clientWidth, screenWidth) - bodyMargin - padding - 2 * outline;
  const room = screenHeight - padding - 2 * outline - outerHeight(keys);
  const above = terminalBox.getBoundingClientRect().top + window.scrollY;
  const underHeading = fitTerminal(width, room - above, cell.width, cell.height);
  if (underHeading.rows >= rowsUnderHeading) return {...underHeading, underHeading: true};
  return {...fitTerminal(width, room, cell.width, cell.height), underHeading: false};
}
