// The page: what the user picks and types, shown back with the output's proposed name; Convert
// hands the work to the conversion worker and shows its progress, its result or its error. The
// forms, the names and the messages come from the core (through converter.js).
'use strict';

(function () {
  const { Converter, ConversionFailure } = self.TarnwellConverter;

  const $ = (id) => document.getElementById(id);
  const ui = {
    form: $('conversion'),
    file: $('file'),
    dropZone: $('drop-zone'),
    fileSummary: $('file-summary'),
    pastedArea: $('pasted-area'),
    pasted: $('pasted'),
    lists: $('lists'),
    sources: $('sources'),
    prefixSetting: $('prefix-setting'),
    addPrefix: $('add-prefix'),
    prefix: $('prefix'),
    nameSetting: $('name-setting'),
    name: $('name'),
    outputName: $('output-name'),
    convert: $('convert'),
    cancel: $('cancel'),
    status: $('status'),
    progress: $('progress'),
    note: $('note'),
    error: $('error'),
    previewArea: $('preview-area'),
    preview: $('preview'),
    copy: $('copy'),
  };

  // Without a save dialog the whole output is held by the browser until the download starts.
  const kLargeDownload = 2 ** 30;
  const kPreviewLines = 12;
  const kPreviewLineLength = 160;

  let converter = null;
  let forms = [];
  let chosenFile = null;
  let running = null; // { inputName, outputName, saved }
  let copyText = null;
  let downloadUrl = null;
  const worker = new Worker('conversion_worker.js');

  const isReverse = () => ui.form.elements.direction.value === 'reverse';
  const chosenForm = () => forms[Number(ui.form.elements.form.value)];
  const sizeText = (bytes) => `${bytes.toLocaleString('en')} bytes`;

  // What is converted: the text pasted (read back only), else the file chosen.
  function currentInput() {
    if (isReverse() && ui.pasted.value !== '') return { blob: new Blob([ui.pasted.value]), name: '' };
    return chosenFile ? { blob: chosenFile, name: chosenFile.name } : null;
  }

  function declaredName(input) {
    return converter.declaredName(chosenForm().form, input ? input.name : '', ui.name.value);
  }

  // Bytes read back have no name of the core's: the text's name with .bin instead of its
  // extension.
  function outputName(input) {
    if (!input) return '';
    if (isReverse()) return (input.name ? input.name.replace(/\.[^.]*$/, '') : 'bytes') + '.bin';
    return converter.outputName(chosenForm().form, input.name, ui.name.value);
  }

  function currentOptions(input) {
    const form = chosenForm();
    return {
      reverse: isReverse(),
      form: form.form,
      addPrefix: form.offersPrefix && ui.addPrefix.checked,
      prefix: ui.prefix.value,
      name: form.declaresName ? declaredName(input) : '',
    };
  }

  function update() {
    if (!converter) return;
    const input = currentInput();
    const form = chosenForm();
    const busy = running !== null;
    ui.pastedArea.hidden = !isReverse();
    ui.nameSetting.hidden = isReverse();
    for (const element of ui.form.elements) element.disabled = busy && element !== ui.cancel;
    ui.addPrefix.disabled = busy || !form.offersPrefix;
    ui.prefix.disabled = busy || !form.offersPrefix || !ui.addPrefix.checked;
    ui.prefixSetting.classList.toggle('unavailable', !form.offersPrefix);
    ui.name.disabled = busy || !form.declaresName;
    ui.nameSetting.classList.toggle('unavailable', !form.declaresName);
    ui.name.placeholder = form.declaresName ? converter.declaredName(form.form, input ? input.name : '', '') : '';
    ui.outputName.value = input ? outputName(input) : '—';
    ui.convert.disabled = busy || !input;
    ui.cancel.hidden = !busy;
  }

  function addFormChoices() {
    forms = converter.forms();
    for (const form of forms) {
      const label = document.createElement('label');
      const radio = document.createElement('input');
      radio.type = 'radio';
      radio.name = 'form';
      radio.value = String(form.form);
      radio.checked = form.form === 0;
      label.append(radio, ` ${form.option}`);
      (form.declaresName ? ui.sources : ui.lists).append(label);
    }
  }

  function chooseFile(file) {
    chosenFile = file || null;
    ui.fileSummary.textContent = chosenFile
      ? `${chosenFile.name} (${sizeText(chosenFile.size)})`
      : 'No file chosen.';
    update();
  }

  function say(text) {
    ui.status.textContent = text;
  }

  function showError(message) {
    ui.error.textContent = message;
    ui.error.hidden = false;
  }

  function clearResult() {
    ui.error.hidden = true;
    ui.note.hidden = true;
    ui.previewArea.hidden = true;
    ui.copy.hidden = true;
    copyText = null;
    if (downloadUrl) URL.revokeObjectURL(downloadUrl);
    downloadUrl = null;
  }

  // The save dialog where the browser has one; null when the user closes it.
  async function pickOutput(name) {
    try {
      return await window.showSaveFilePicker({ suggestedName: name });
    } catch (error) {
      if (error.name === 'AbortError') return null;
      throw error;
    }
  }

  async function startConversion(event) {
    event.preventDefault();
    const input = currentInput();
    if (running || !input) return;
    clearResult();
    const options = currentOptions(input);
    const name = outputName(input);
    let handle;
    try {
      const shortest = converter.shortestOutput(options, input.blob.size);
      if (typeof window.showSaveFilePicker === 'function') {
        handle = await pickOutput(name);
        if (!handle) return;
      } else if (Math.max(shortest, options.reverse ? input.blob.size : 0) > kLargeDownload) {
        ui.note.textContent = 'This browser has no save dialog: the output is gathered whole ' +
          'before the download starts, which takes as much memory or disk as the output.';
        ui.note.hidden = false;
      }
    } catch (error) {
      showError(error instanceof ConversionFailure ? error.message : String(error.message || error));
      return;
    }
    running = { inputName: input.name || 'the pasted text', outputName: name, saved: Boolean(handle) };
    say(`Converting ${running.inputName}…`);
    ui.progress.value = 0;
    ui.progress.hidden = false;
    update();
    ui.cancel.focus();
    worker.postMessage({ type: 'convert', input: input.blob, options, handle });
  }

  function cancelConversion() {
    if (!running) return;
    say('Cancelling…');
    worker.postMessage({ type: 'cancel' });
  }

  function showPreview(text, copy) {
    if (!text) return;
    const lines = text.split('\n').slice(0, kPreviewLines);
    ui.preview.textContent = lines
      .map((line) => (line.length > kPreviewLineLength ? `${line.slice(0, kPreviewLineLength)}…` : line))
      .join('\n');
    ui.previewArea.hidden = false;
    copyText = copy || null;
    ui.copy.hidden = !copyText;
  }

  function startDownload(blob, name) {
    downloadUrl = URL.createObjectURL(blob);
    const link = document.createElement('a');
    link.href = downloadUrl;
    link.download = name;
    link.click();
  }

  function finished(data) {
    const done = running;
    running = null;
    ui.progress.hidden = true;
    update();
    ui.convert.focus();
    if (data.type === 'stopped') return say('Cancelled: nothing was saved.');
    if (data.type === 'failed') {
      say(`Could not convert ${done.inputName}.`);
      return showError(data.message);
    }
    if (data.download) startDownload(data.download, done.outputName);
    say(`${done.saved ? 'Saved' : 'Downloading'} ${done.outputName} (${sizeText(data.size)}).`);
    showPreview(data.preview, data.copy);
  }

  worker.onmessage = ({ data }) => {
    if (!running) return;
    if (data.type === 'progress') {
      ui.progress.max = data.size || 1;
      ui.progress.value = data.done;
      const share = data.size ? Math.floor((100 * data.done) / data.size) : 100;
      say(`Converting ${running.inputName}… ${share} %`);
    } else {
      finished(data);
    }
  };

  async function copyWhole() {
    if (!copyText) return;
    await navigator.clipboard.writeText(await copyText.text());
    say('The whole text is copied.');
  }

  function listenForDrops() {
    for (const name of ['dragenter', 'dragover']) {
      document.addEventListener(name, (event) => {
        event.preventDefault();
        ui.dropZone.classList.add('dragging');
      });
    }
    document.addEventListener('dragleave', (event) => {
      if (!event.relatedTarget) ui.dropZone.classList.remove('dragging');
    });
    document.addEventListener('drop', (event) => {
      event.preventDefault();
      ui.dropZone.classList.remove('dragging');
      if (!running && event.dataTransfer.files.length) chooseFile(event.dataTransfer.files[0]);
    });
  }

  function listen() {
    ui.form.addEventListener('input', update);
    ui.form.addEventListener('change', update);
    ui.form.addEventListener('submit', startConversion);
    ui.file.addEventListener('change', () => chooseFile(ui.file.files[0]));
    ui.cancel.addEventListener('click', cancelConversion);
    ui.copy.addEventListener('click', copyWhole);
    document.addEventListener('keydown', (event) => {
      if (event.key === 'Escape') cancelConversion();
    });
    listenForDrops();
  }

  createTarnwellCore().then((core) => {
    converter = new Converter(core);
    addFormChoices();
    ui.prefix.value = converter.defaultPrefix();
    listen();
    chooseFile(ui.file.files[0]);
    say('Ready. Nothing you convert leaves this computer.');
  });

  if ('serviceWorker' in navigator) navigator.serviceWorker.register('service_worker.js');
})();
