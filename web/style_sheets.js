// xterm.js writes the styles it computes (the cell's size, the colours, the
// font) into <style> elements, which a Content-Security-Policy without
// 'unsafe-inline' refuses. In their place the document makes inert
// <template> elements whose text goes to a constructed style sheet, which
// such a policy allows; the page's other styles are files of their own.

function styleHolder(document, createElement) {
  const holder = createElement.call(document, 'template');
  const sheet = new document.defaultView.CSSStyleSheet();
  let text = '';
  Object.defineProperty(holder, 'textContent', {
    get: () => text,
    set: (value) => {
      text = String(value ?? '');
      sheet.replaceSync(text);
    },
  });
  const remove = holder.remove.bind(holder);
  holder.remove = () => {
    document.adoptedStyleSheets = document.adoptedStyleSheets.filter((adopted) => adopted !== sheet);
    remove();
  };
  document.adoptedStyleSheets = [...document.adoptedStyleSheets, sheet];
  return holder;
}

// From now on, document.createElement('style') gives such a holder.
export function styleElementsAsSheets(document) {
  const createElement = document.createElement;
  document.createElement = function(name, options) {
    if (String(name).toLowerCase() === 'style') return styleHolder(document, createElement);
    return createElement.call(document, name, options);
  };
}
