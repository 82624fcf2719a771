// The browser side of glyphpak-tool edit: the fonts of the list, the glyph grid of one font, a
// pixel editor for one glyph, the compiler's messages and a preview, all through the JSON API of
// the server that served this page (the access token travels in its cookie).
"use strict";

const state = {
  fonts: [],
  index: null,        // the selected font's index
  font: null,         // the font as the server gave it, glyphs edited in place
  code: null,         // the selected code
  undo: [],
  redo: [],
  dirty: false,
  checkSeq: 0,
  mode: "paint",
  stroke: null,       // {code, before, value} while the mouse paints
  changedOnDisk: false,
  cursor: { x: 0, y: 0 }, // the pixel that the arrow keys move and Space paints
  loadSeq: 0,         // only the latest font asked for is shown
  zoom: { grid: null, preview: null }, // the user's choice; null: by the font's height
  preview: null,      // the latest check's preview, drawn again when its zoom changes
};

const $ = (id) => document.getElementById(id);

async function api(method, path, body) {
  // The header says the request comes from this page: another site's page cannot send it
  // without asking first, which the editor refuses.
  const init = { method, headers: { "X-Glyphpak-Edit": "1" }, credentials: "same-origin" };
  if (body !== undefined) {
    init.headers["Content-Type"] = "application/json";
    init.body = JSON.stringify(body);
  }
  const res = await fetch(path, init);
  let data = {};
  try { data = await res.json(); } catch (e) { data = { error: "The server's answer is not JSON." }; }
  return { status: res.status, data };
}

function setStatus(text) { $("status").textContent = text; }

function showChanged(text) {
  state.changedOnDisk = true;
  $("changed-text").textContent = text;
  $("changed-banner").hidden = false;
}

function hideChanged() {
  state.changedOnDisk = false;
  $("changed-banner").hidden = true;
}

// ---- Fonts of the list --------------------------------------------------------------------

// The main pane's words while no font is open.
function showNoFont(text) {
  $("workspace").hidden = true;
  $("no-font-text").textContent = text;
  $("no-font").hidden = false;
}

// The list's first font (or the one the command line named) opens at once, ready to draw.
async function loadList() {
  const { status, data } = await api("GET", "/api/list");
  if (status !== 200) {
    setStatus(data.error || "The list could not be read.");
    showNoFont(data.error || "The list could not be read.");
    return;
  }
  $("list-path").textContent = data.list;
  state.fonts = data.fonts;
  renderFontList();
  if (data.open === null || data.open === undefined) {
    showNoFont("The list names no font. Add an entry such as \"1 myfont.txt\" to " + data.list +
               " and start the editor again.");
    return;
  }
  await selectFont(data.open);
}

function renderFontList() {
  const ul = $("font-list");
  ul.replaceChildren();
  for (const font of state.fonts) {
    const li = document.createElement("li");
    li.dataset.index = font.index;
    li.className = font.index === state.index ? "selected" : "";
    const mark = document.createElement("span");
    mark.className = "font-status " + (font.ok ? "ok" : "bad");
    mark.textContent = font.ok ? "\u2713" : "\u2717";
    mark.title = font.messages.join("\n");
    li.append(mark, " " + font.index + " " + font.path);
    li.addEventListener("click", () => selectFont(font.index));
    ul.append(li);
  }
}

async function selectFont(index) {
  if (state.dirty && index !== state.index &&
      !confirm("Discard the unsaved changes to this font?")) {
    return;
  }
  const seq = ++state.loadSeq;
  const { status, data } = await api("GET", "/api/font/" + index);
  if (seq !== state.loadSeq) return; // another font was asked for meanwhile
  if (status !== 200) {
    setStatus(data.error);
    if (!state.font) showNoFont(data.error + " Pick another font from the list at the left.");
    return;
  }
  state.index = index;
  state.font = data;
  state.undo = [];
  state.redo = [];
  state.dirty = false;
  hideChanged();
  const firstDrawn = Object.keys(data.glyphs).map(Number).sort((a, b) => a - b)[0];
  state.code = firstDrawn !== undefined ? firstDrawn : data.first;
  state.cursor = { x: 0, y: 0 };
  $("sample").value = defaultSample(data);
  $("no-font").hidden = true;
  $("workspace").hidden = false;
  renderFontList();
  renderAll();
  setStatus("Loaded " + data.path);
  scheduleCheck();
}

// The font's own drawn characters, as far as they can be typed; else every drawn code.
function defaultSample(font) {
  const codes = Object.keys(font.glyphs).map(Number).sort((a, b) => a - b);
  const typed = codes.filter((code) => code > 32 && code < 127);
  return String.fromCharCode(...(typed.length ? typed : codes).slice(0, 60));
}

// ---- Drawing state ------------------------------------------------------------------------

function rowsOf(code) { return state.font.glyphs[String(code)] || null; }

function glyphWidth(rows) { return rows && rows.length ? rows[0].length : 0; }

function copyRows(rows) { return rows ? rows.slice() : null; }

// Every change goes through here: one undo step holds the code and its rows before and after.
function applyChange(code, before, after) {
  if (after) state.font.glyphs[String(code)] = after; else delete state.font.glyphs[String(code)];
  state.dirty = true;
  renderTile(code);
  if (code === state.code) renderEditor();
  setStatus("Unsaved changes");
  scheduleCheck();
}

function commit(code, before, after) {
  state.undo.push({ code, before: copyRows(before), after: copyRows(after) });
  state.redo = [];
  applyChange(code, before, after);
}

// A header value (the kind, the maximum width) changed: its own undo step.
function applyHeader(field, value) {
  state.font[field] = value;
  state.dirty = true;
  renderAll();
  setStatus("Unsaved changes");
  scheduleCheck();
}

function commitHeader(field, value) {
  if (state.font[field] === value) return;
  state.undo.push({ field, before: state.font[field], after: value });
  state.redo = [];
  applyHeader(field, value);
}

function undo() {
  const step = state.undo.pop();
  if (!step) return;
  state.redo.push(step);
  if (step.field) { applyHeader(step.field, step.before); return; }
  state.code = step.code;
  applyChange(step.code, step.after, copyRows(step.before));
  renderAll();
}

function redo() {
  const step = state.redo.pop();
  if (!step) return;
  state.undo.push(step);
  if (step.field) { applyHeader(step.field, step.after); return; }
  state.code = step.code;
  applyChange(step.code, step.before, copyRows(step.after));
  renderAll();
}

function setPixel(rows, x, y, ink) {
  const row = rows[y];
  rows[y] = row.slice(0, x) + (ink ? "#" : ".") + row.slice(x + 1);
}

function changeWidth(delta) {
  const rows = rowsOf(state.code);
  if (!rows) return;
  const width = glyphWidth(rows) + delta;
  if (width < 1) return;
  const after = rows.map((row) => (delta > 0 ? row + "." : row.slice(0, width)));
  commit(state.code, copyRows(rows), after);
}

function addGlyph() {
  if (rowsOf(state.code)) return;
  const width = state.font.max_width;
  const after = Array.from({ length: state.font.height }, () => ".".repeat(width));
  commit(state.code, null, after);
}

function removeGlyph() {
  const rows = rowsOf(state.code);
  if (!rows || state.code === state.font.last) return;
  commit(state.code, copyRows(rows), null);
}

function moveCode(delta) {
  if (!state.font) return;
  const code = Math.min(state.font.last, Math.max(state.font.first, state.code + delta));
  if (code !== state.code) selectCode(code);
}

function selectCode(code) {
  state.code = code;
  clampCursor();
  for (const tile of document.querySelectorAll(".tile")) {
    tile.classList.toggle("selected", Number(tile.dataset.code) === code);
  }
  const selected = document.querySelector('.tile[data-code="' + code + '"]');
  if (selected) selected.scrollIntoView({ block: "nearest" });
  renderEditor();
}

// ---- The keyboard's cursor -------------------------------------------------------------------

// The cursor stays inside the glyph; a code with fewer rows or columns pulls it in.
function clampCursor() {
  const rows = rowsOf(state.code);
  if (!rows) return;
  state.cursor.x = Math.min(Math.max(state.cursor.x, 0), glyphWidth(rows) - 1);
  state.cursor.y = Math.min(Math.max(state.cursor.y, 0), rows.length - 1);
}

function showCursor() {
  for (const px of document.querySelectorAll("#pixels .px.cursor")) px.classList.remove("cursor");
  const px = document.querySelector('#pixels .px[data-x="' + state.cursor.x + '"][data-y="' +
                                    state.cursor.y + '"]');
  if (px) px.classList.add("cursor");
}

function moveCursor(dx, dy) {
  if (!rowsOf(state.code)) return;
  state.cursor.x += dx;
  state.cursor.y += dy;
  clampCursor();
  showCursor();
}

// Space: the pixel under the cursor gets ink, or loses it in the Erase mode; one undo step.
function paintCursor() {
  const rows = rowsOf(state.code);
  if (!rows) return;
  const { x, y } = state.cursor;
  const ink = state.mode !== "erase";
  if ((rows[y][x] === "#") === ink) return;
  const after = copyRows(rows);
  setPixel(after, x, y, ink);
  commit(state.code, copyRows(rows), after);
}

// ---- Rendering ----------------------------------------------------------------------------

function renderAll() {
  const f = state.font;
  $("font-summary").textContent = f.path + ": codes " + f.first + " to " + f.last;
  $("kind").value = f.kind;
  $("max-width").value = f.max_width;
  $("font-height").textContent = "height " + f.height;
  $("grid-zoom").value = String(tileScale());
  renderGrid();
  renderEditor();
}

function drawGlyph(canvas, rows, scale) {
  const width = Math.max(glyphWidth(rows), 1);
  const height = state.font.height;
  canvas.width = width * scale;
  canvas.height = height * scale;
  const ctx = canvas.getContext("2d");
  ctx.fillStyle = "#ffffff";
  ctx.fillRect(0, 0, canvas.width, canvas.height);
  if (!rows) return;
  ctx.fillStyle = "#202020";
  rows.forEach((row, y) => {
    for (let x = 0; x < row.length; x++) {
      if (row[x] === "#") ctx.fillRect(x * scale, y * scale, scale, scale);
    }
  });
}

function tileScale() { return state.zoom.grid || (state.font.height > 24 ? 1 : 2); }

function previewScale(preview) {
  return state.zoom.preview || (preview.height > 40 ? 1 : preview.height > 16 ? 2 : 3);
}

function renderTile(code) {
  const tile = document.querySelector('.tile[data-code="' + code + '"]');
  if (!tile) return;
  const rows = rowsOf(code);
  tile.classList.toggle("skipped", !rows);
  tile.title = rows ? "Code " + code : "Code " + code + " (not drawn)";
  drawGlyph(tile.querySelector("canvas"), rows, tileScale());
}

function renderGrid() {
  const grid = $("glyph-grid");
  grid.replaceChildren();
  for (let code = state.font.first; code <= state.font.last; code++) {
    const tile = document.createElement("div");
    tile.className = "tile" + (code === state.code ? " selected" : "");
    tile.dataset.code = code;
    const label = document.createElement("span");
    label.textContent = code;
    tile.append(document.createElement("canvas"), label);
    tile.addEventListener("click", () => selectCode(code));
    grid.append(tile);
    renderTile(code);
  }
}

function renderEditor() {
  const f = state.font;
  const rows = rowsOf(state.code);
  const width = glyphWidth(rows);
  const printable = state.code >= 32 && state.code < 127 ? " '" + String.fromCharCode(state.code) + "'" : "";
  $("code-label").textContent = "Code " + state.code + printable;
  $("width-label").textContent = rows ? "width " + width : "";
  $("narrower").disabled = !rows || width <= 1;
  $("wider").disabled = !rows;
  $("add-glyph").disabled = !!rows;
  $("remove-glyph").disabled = !rows || state.code === f.last;
  $("remove-glyph").title = state.code === f.last ? "The range's last code must be drawn" : "";
  $("undo").disabled = state.undo.length === 0;
  $("redo").disabled = state.redo.length === 0;
  $("skipped-note").hidden = !!rows;
  const pixels = $("pixels");
  pixels.replaceChildren();
  if (!rows) { pixels.hidden = true; return; }
  clampCursor();
  pixels.hidden = false;
  pixels.style.gridTemplateColumns = "repeat(" + width + ", 18px)";
  rows.forEach((row, y) => {
    for (let x = 0; x < row.length; x++) {
      const px = document.createElement("div");
      px.className = "px" + (row[x] === "#" ? " ink" : "") + (x >= f.max_width ? " beyond" : "") +
        (x === state.cursor.x && y === state.cursor.y ? " cursor" : "");
      px.dataset.x = x;
      px.dataset.y = y;
      pixels.append(px);
    }
  });
}

// ---- Painting with the mouse ----------------------------------------------------------------

function pixelAt(event) {
  const target = event.target;
  if (!target.classList || !target.classList.contains("px")) return null;
  return { x: Number(target.dataset.x), y: Number(target.dataset.y), el: target };
}

function paintAt(hit) {
  const rows = rowsOf(state.stroke.code);
  if (!rows || hit.y >= rows.length || hit.x >= rows[hit.y].length) return;
  setPixel(rows, hit.x, hit.y, state.stroke.ink);
  hit.el.classList.toggle("ink", state.stroke.ink);
}

function startStroke(event) {
  const hit = pixelAt(event);
  if (!hit) return;
  event.preventDefault();
  // The keys act on the glyph again, not on a field or a menu used before.
  if (document.activeElement && document.activeElement !== document.body) document.activeElement.blur();
  state.cursor = { x: hit.x, y: hit.y };
  showCursor();
  const erase = event.button === 2 || state.mode === "erase";
  const rows = rowsOf(state.code);
  state.stroke = { code: state.code, before: copyRows(rows), ink: !erase };
  paintAt(hit);
}

function continueStroke(event) {
  if (!state.stroke) return;
  const hit = pixelAt(event);
  if (hit) paintAt(hit);
}

function endStroke() {
  const stroke = state.stroke;
  if (!stroke) return;
  state.stroke = null;
  const after = copyRows(rowsOf(stroke.code));
  if (JSON.stringify(after) === JSON.stringify(stroke.before)) return;
  commit(stroke.code, stroke.before, after);
}

// ---- Messages, preview, saving ------------------------------------------------------------

function drawingBody() {
  const f = state.font;
  return { first: f.first, last: f.last, kind: f.kind, max_width: f.max_width, height: f.height,
           glyphs: f.glyphs, version: f.version };
}

let checkTimer = null;
function scheduleCheck() {
  clearTimeout(checkTimer);
  checkTimer = setTimeout(runCheck, 150);
}

async function runCheck() {
  if (!state.font) return;
  const seq = ++state.checkSeq;
  const index = state.index;
  const body = drawingBody();
  body.sample = $("sample").value;
  const { status, data } = await api("POST", "/api/check/" + index, body);
  if (seq !== state.checkSeq || index !== state.index) return;
  if (status !== 200) { showMessages([data.error], false); return; }
  showMessages(data.messages, data.ok);
  showPreview(data.preview, data.ok);
  document.body.dataset.checkedSample = body.sample; // what the messages and preview show
  if (data.version !== state.font.version && !state.changedOnDisk) {
    showChanged(state.font.path + " changed on disk since it was loaded.");
  }
}

function showMessages(messages, ok) {
  const ul = $("messages");
  ul.replaceChildren();
  messages.forEach((text, i) => {
    const li = document.createElement("li");
    li.textContent = text;
    if (!ok && i === messages.length - 1) li.className = "error";
    ul.append(li);
  });
  if (messages.length === 0) {
    const li = document.createElement("li");
    li.className = "none";
    li.textContent = "No messages: the font compiles.";
    ul.append(li);
  }
}

function showPreview(preview, ok) {
  state.preview = { preview, ok };
  const canvas = $("preview");
  if (!ok || !preview || !preview.rows) {
    canvas.width = 1;
    canvas.height = 1;
    $("preview-note").textContent = "No preview while the font does not compile.";
    return;
  }
  const scale = previewScale(preview);
  $("preview-zoom").value = String(scale);
  canvas.width = Math.max(preview.width, 1) * scale;
  canvas.height = Math.max(preview.height, 1) * scale;
  const ctx = canvas.getContext("2d");
  ctx.fillStyle = "#ffffff";
  ctx.fillRect(0, 0, canvas.width, canvas.height);
  ctx.fillStyle = "#202020";
  preview.rows.forEach((row, y) => {
    for (let x = 0; x < row.length; x++) {
      if (row[x] === "#") ctx.fillRect(x * scale, y * scale, scale, scale);
    }
  });
  $("preview-note").textContent = preview.missing.length
    ? "Codes not drawn, shown as boxes: " + preview.missing.join(", ") : "";
}

async function save() {
  if (!state.font) return;
  const { status, data } = await api("PUT", "/api/font/" + state.index, drawingBody());
  if (status === 200) {
    state.font.version = data.version;
    state.dirty = false;
    hideChanged();
    setStatus("Saved " + state.font.path);
    showMessages(data.messages, data.ok);
    const listed = state.fonts.find((f) => f.index === state.index);
    if (listed) { listed.ok = data.ok; listed.messages = data.messages; renderFontList(); }
    return;
  }
  if (status === 409) {
    showChanged(data.error);
    setStatus("Not saved");
    return;
  }
  setStatus("Not saved: " + data.error);
}

async function reload() {
  state.dirty = false;
  await selectFont(state.index);
}

async function pollVersion() {
  if (!state.font || state.changedOnDisk) return;
  const { status, data } = await api("GET", "/api/version/" + state.index);
  if (status === 200 && state.font && data.version !== state.font.version) {
    showChanged(state.font.path + " changed on disk since it was loaded.");
  }
}

// ---- Wiring -------------------------------------------------------------------------------

// Arrow keys move the cursor, Space paints, Page Up and Page Down change the code, u and
// Ctrl+Z undo, Ctrl+Y and Ctrl+Shift+Z redo, Ctrl+S saves. Fields and menus keep their keys.
function onKey(event) {
  const target = event.target;
  const typing = target.tagName === "SELECT" || (target.tagName === "INPUT" && target.type !== "radio");
  if (!state.font || typing) return;
  const ctrl = event.ctrlKey || event.metaKey;
  const key = event.key.length === 1 ? event.key.toLowerCase() : event.key;
  if (ctrl && key === "z") { event.preventDefault(); event.shiftKey ? redo() : undo(); return; }
  if (ctrl && key === "y") { event.preventDefault(); redo(); return; }
  if (ctrl && key === "s") { event.preventDefault(); save(); return; }
  if (ctrl || event.altKey) return;
  const moves = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };
  const codes = { PageUp: -1, PageDown: 1 };
  if (event.key === "u" && !event.shiftKey) { event.preventDefault(); undo(); return; }
  if (event.key in moves) { event.preventDefault(); moveCursor(...moves[event.key]); return; }
  if (event.key in codes) { event.preventDefault(); moveCode(codes[event.key]); return; }
  // Space on a focused button paints too, and does not press the button.
  if (event.key === " ") { event.preventDefault(); paintCursor(); }
}

function init() {
  const pixels = $("pixels");
  pixels.addEventListener("mousedown", startStroke);
  pixels.addEventListener("mouseover", continueStroke);
  pixels.addEventListener("contextmenu", (event) => event.preventDefault());
  window.addEventListener("mouseup", endStroke);
  document.addEventListener("keydown", onKey);
  for (const radio of document.querySelectorAll('input[name="mode"]')) {
    radio.addEventListener("change", () => { state.mode = radio.value; });
  }
  $("undo").addEventListener("click", undo);
  $("redo").addEventListener("click", redo);
  $("wider").addEventListener("click", () => changeWidth(1));
  $("narrower").addEventListener("click", () => changeWidth(-1));
  $("add-glyph").addEventListener("click", addGlyph);
  $("remove-glyph").addEventListener("click", removeGlyph);
  $("save").addEventListener("click", save);
  $("reload").addEventListener("click", reload);
  $("sample").addEventListener("input", scheduleCheck);
  $("grid-zoom").addEventListener("change", () => {
    state.zoom.grid = Number($("grid-zoom").value);
    if (state.font) renderGrid();
  });
  $("preview-zoom").addEventListener("change", () => {
    state.zoom.preview = Number($("preview-zoom").value);
    if (state.preview) showPreview(state.preview.preview, state.preview.ok);
  });
  $("kind").addEventListener("change", () => commitHeader("kind", $("kind").value));
  $("max-width").addEventListener("change", () => {
    const width = Number($("max-width").value);
    if (Number.isInteger(width) && width >= 1 && width <= 255) commitHeader("max_width", width);
    else $("max-width").value = state.font.max_width;
  });
  window.addEventListener("beforeunload", (event) => { if (state.dirty) event.preventDefault(); });
  setInterval(pollVersion, 2000);
  loadList();
}

init();
