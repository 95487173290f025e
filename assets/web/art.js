// The art's pages (lossless WebP in volley.data, WebPage.cmake) are decoded by the
// browser as the data package is unpacked, off the main thread and while the rest
// loads; the game then uploads each to its texture (BrowserPages.cpp) and decoding
// a page never holds a frame up. Built into volley.js (--pre-js), with the file
// packager's preload plugins on; ahead of the browser's own plugins.
Module.bakedPages = {};
Module.preloadPlugins = Module.preloadPlugins || [];
Module.preloadPlugins.push({
  canHandle: function (name) { return /^\/baked\/[^/]+\.webp$/.test(name); },
  handle: function (bytes, name, onload, onerror) {
    createImageBitmap(new Blob([bytes], { type: 'image/webp' }),
                      { premultiplyAlpha: 'none', colorSpaceConversion: 'none' })
      .then(function (bitmap) {
        Module.bakedPages[name] = bitmap;
        onload(bytes);
      }, function (e) {
        console.warn(name + ': ' + e);
        onerror();
      });
  },
});
