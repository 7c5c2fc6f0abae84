// How the page tells the end of a run: the exit status and what it means.

export function describeStatus(status) {
  if (status === 0) return 'finished';
  if (status === 1) return 'interrupted';
  return 'failed';
}

// The line written in the terminal after the program's last output.
export function endLine(status) {
  return `[ended with status ${status}: ${describeStatus(status)}]`;
}
