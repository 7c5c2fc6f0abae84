// The terminal's size from the window: as many columns as fit the width (at
// most 80), in a font small enough for the dialogue's longest line (44
// characters) on a phone, and as many rows as fit the height (at most 30),
// so that the prompt stays on the screen in landscape.

export const widestLine = 44;
const maxColumns = 80;
const maxRows = 30;
const minRows = 8;
const maxFontSize = 16;
const minFontSize = 8;

// The terminal's font size, columns and rows for `width` × `height` CSS
// pixels of room, given a character cell of `cellWidth` × `cellHeight` at a
// font size of 1.
export function fitTerminal(width, height, cellWidth, cellHeight) {
  const fontForWidest = Math.floor(width / (widestLine * cellWidth));
  const fontSize = Math.max(minFontSize, Math.min(maxFontSize, fontForWidest));
  const columns = Math.min(maxColumns, Math.floor(width / (cellWidth * fontSize)));
  const rows = Math.floor(height / Math.ceil(cellHeight * fontSize));
  return {fontSize, columns: Math.max(widestLine, columns), rows: Math.max(minRows, Math.min(maxRows, rows))};
}
