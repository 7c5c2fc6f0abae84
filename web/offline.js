// The service worker that keeps the site for use offline (service_worker.js),
// registered beside the page, wherever the site is put.
export function keepForOffline() {
  if (!('serviceWorker' in navigator)) return;
  navigator.serviceWorker.register('service_worker.js').catch((error) => {
    console.warn(`the page will not work offline: ${error.message}`);
  });
}
