'use strict';
// Keeps the page's files so a second visit loads and plays with no network. The cache's name
// carries a hash of the build's files: a new build fills a new cache and the old one is dropped.
var CACHE = 'prowl-@PROWL_PAGE_VERSION@';
var FILES = ['./', 'index.html', 'index.js', 'index.wasm', 'index.data', 'level.js', 'level.data',
             'music.js', 'music.data', 'manifest.webmanifest', 'favicon.png', 'icons/icon-192.png',
             'icons/icon-512.png'];

self.addEventListener('install', function (e) {
  e.waitUntil(caches.open(CACHE).then(function (c) { return c.addAll(FILES); })
    .then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (e) {
  e.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) { return n.indexOf('prowl-') === 0 && n !== CACHE; })
      .map(function (n) { return caches.delete(n); }));
  }).then(function () { return self.clients.claim(); }));
});

// The cache first: a second visit starts at once and plays offline. A new build has a new
// version, so its service worker fills a new cache, and the next visit runs the new files.
self.addEventListener('fetch', function (e) {
  if (e.request.method !== 'GET' || new URL(e.request.url).origin !== self.location.origin) return;
  e.respondWith(caches.match(e.request, { ignoreSearch: true }).then(function (hit) {
    return hit || fetch(e.request);
  }));
});
