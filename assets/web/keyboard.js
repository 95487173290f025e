// The phone's keyboard for the game's text fields: index.html's #keyboard, an input
// kept out of sight, focused while the game edits a field. Phones raise a keyboard
// only for a focus made inside a tap's own handler, so a tap on the canvas focuses it
// then; a mouse or a key focuses it as the game starts editing. Its whole text goes to
// the game, which types it into the field as keys (the field's own filter applies) and
// hands back what it kept; Return confirms. Built into volley.js (--pre-js).
(function () {
  var input = document.getElementById('keyboard');
  if (!input) return;
  var editing = false, touching = false, composing = false;
  function focus() {
    if (editing && document.activeElement !== input) input.focus({ preventScroll: true });
  }
  // The game started or stopped editing (platform/backend/web/PageInput.cpp).
  Module.onTextEditing = function (on, text) {
    editing = on;
    input.value = text;
    if (!on) input.blur();
    else if (!touching) focus();  // a touch focuses as it ends, inside its handler
  };
  // What the field kept of the text.
  Module.onTextKept = function (text) {
    if (!composing) input.value = text;
  };
  var canvas = document.getElementById('canvas');
  canvas.addEventListener('touchstart', function () { touching = true; }, { passive: true });
  ['touchend', 'touchcancel'].forEach(function (type) {
    canvas.addEventListener(type, function () {
      touching = false;
      focus();
    });
  });
  function send() {
    Module.ccall('volley_page_text', null, ['string'], [input.value]);
  }
  input.addEventListener('input', send);
  input.addEventListener('compositionstart', function () { composing = true; });
  input.addEventListener('compositionend', function () { composing = false; send(); });
  // The input's keys are its own (SDL, listening on the window, would type them twice),
  // but for the back key; the document still hears them (a key lets the sound start).
  ['keydown', 'keypress', 'keyup'].forEach(function (type) {
    document.addEventListener(type, function (e) {
      if (e.target !== input || e.key === 'Escape') return;
      e.stopPropagation();
      if (type === 'keydown' && e.key === 'Enter' && !e.isComposing) {
        e.preventDefault();
        Module.ccall('volley_page_return', null, [], []);
      }
    });
  });
})();
