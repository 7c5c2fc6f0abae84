// The service worker that keeps the site for use offline (service_worker.js),
// registered beside the page, wherever the site is put, once the page has
// loaded: its caching of the site would otherwise delay the first prompt.
export function keepForOffline() {
  if (!('serviceWorker' in navigator)) return;
  const register = () => navigator.serviceWorker.register('service_worker.js').catch((error) => {
    console.warn(`the page will not work offline: ${error.message}`);
  });
  if (document.readyState === 'complete') register();
  else window.addEventListener('load', register, {once: true});
}
