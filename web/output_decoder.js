// The program writes Shift-JIS bytes, unbuffered: a Japanese character's two
// bytes arrive in separate writes. One streaming decoder a handle keeps a
// lead byte until its trail comes, and keeps standard output's half character
// apart from standard error's.

export function createOutputDecoders() {
  return {1: new TextDecoder('shift_jis'), 2: new TextDecoder('shift_jis')};
}

export function decodeOutput(decoders, handle, bytes) {
  return decoders[handle].decode(bytes, {stream: true});
}

// What the decoders still hold when the run ends (a lead byte with no trail
// shows as U+FFFD).
export function finishOutput(decoders) {
  return decoders[1].decode() + decoders[2].decode();
}
