// Runs one conversion at a time off the page's thread: reads the input a piece at a time, puts
// it through the core, and writes the output as it is made, to the file the save dialog gave
// (so memory stays a few pieces whatever the size) or else to parts of a download.
//
// From the page: { type: 'convert', input: Blob, options, handle?: FileSystemFileHandle }
// and { type: 'cancel' }. To the page: { type: 'progress', done, size }, then one of
// { type: 'done', size, preview, copy?: Blob, download?: Blob }, { type: 'stopped' } or
// { type: 'failed', message }.
'use strict';

importScripts('tarnwell-core.js', 'converter.js');

const { Converter, ConversionFailure, convert } = self.TarnwellConverter;

// The first characters of the output, shown as its first lines.
const kPreviewBytes = 16 << 10;
// Outputs up to this size are kept whole for Copy.
const kCopyLimit = 4 << 20;
const kBlockBytes = 16 << 20;
const kProgressInterval = 100; // milliseconds

const converterReady = createTarnwellCore().then((core) => new Converter(core));
let stopRequested = false;

// Writes to the file of a handle through a writable stream: the browser keeps what is written
// aside and puts it in place only on close(), so a conversion that stops leaves no text.
async function fileSink(handle) {
  const writable = await handle.createWritable();
  return {
    write: (view) => writable.write(view),
    close: () => writable.close(),
    // The save dialog makes the file it names; one that is still empty goes again.
    discard: async () => {
      await writable.abort().catch(() => {});
      const file = await handle.getFile().catch(() => null);
      if (file && file.size === 0 && handle.remove) await handle.remove().catch(() => {});
    },
  };
}

// Gathers the output in parts for one download at the end.
function downloadSink() {
  let parts = [];
  return {
    write: async (view) => {
      parts.push(new Blob([view]));
    },
    close: async () => ({ download: new Blob(parts, { type: 'application/octet-stream' }) }),
    discard: async () => {
      parts = [];
    },
  };
}

// Hands the output to `sink` in blocks of kBlockBytes: each write to the browser's file costs
// a round trip through its blob store, and one block is written while the next one fills, so
// the conversion does not wait for the file but two blocks are all that is held.
function inBlocks(sink) {
  const blocks = [new Uint8Array(kBlockBytes), new Uint8Array(kBlockBytes)];
  let filled = 0;
  let writing = Promise.resolve();
  const flush = async () => {
    await writing;
    if (filled === 0) return;
    writing = sink.write(blocks[0].subarray(0, filled));
    blocks.reverse();
    filled = 0;
  };
  return {
    write: async (view) => {
      for (let at = 0; at < view.length;) {
        const taken = Math.min(view.length - at, kBlockBytes - filled);
        blocks[0].set(view.subarray(at, at + taken), filled);
        filled += taken;
        at += taken;
        if (filled === kBlockBytes) await flush();
      }
    },
    commit: async () => {
      await flush();
      await writing;
      return (await sink.close()) || {};
    },
    discard: async () => {
      await writing.catch(() => {});
      await sink.discard();
    },
  };
}

// Passes the output on to `sink`, keeping its first characters and, while it is small, all of it.
function keeping(sink) {
  const kept = { preview: new Uint8Array(0), parts: [], size: 0 };
  return {
    kept,
    write: (view) => {
      if (kept.preview.length < kPreviewBytes) {
        const more = view.subarray(0, kPreviewBytes - kept.preview.length);
        const preview = new Uint8Array(kept.preview.length + more.length);
        preview.set(kept.preview);
        preview.set(more, kept.preview.length);
        kept.preview = preview;
      }
      kept.size += view.length;
      if (kept.size <= kCopyLimit) kept.parts.push(new Blob([view]));
      else kept.parts = null;
      return sink.write(view);
    },
  };
}

function throttledProgress() {
  let last = 0;
  return (done, size) => {
    const now = Date.now();
    if (now - last < kProgressInterval && done < size) return;
    last = now;
    self.postMessage({ type: 'progress', done, size });
  };
}

function blobSource(blob) {
  return {
    size: blob.size,
    read: async (offset, length) => new Uint8Array(await blob.slice(offset, offset + length).arrayBuffer()),
  };
}

async function run({ input, options, handle }) {
  stopRequested = false;
  let sink = null;
  try {
    const converter = await converterReady;
    try {
      sink = inBlocks(handle ? await fileSink(handle) : downloadSink());
    } catch (error) {
      throw new ConversionFailure(converter.writeError(error.message || ''));
    }
    const output = keeping(sink);
    const outcome = await convert({
      converter,
      options,
      source: blobSource(input),
      sink: output,
      onProgress: throttledProgress(),
      stopRequested: () => stopRequested,
    });
    if (outcome === 'stopped') {
      await sink.discard();
      self.postMessage({ type: 'stopped' });
      return;
    }
    let download;
    try {
      ({ download } = await sink.commit());
    } catch (error) {
      throw new ConversionFailure(converter.writeError(error.message || ''));
    }
    const { kept } = output;
    self.postMessage({
      type: 'done',
      size: kept.size,
      preview: options.reverse ? '' : new TextDecoder().decode(kept.preview),
      copy: kept.parts && !options.reverse ? new Blob(kept.parts) : undefined,
      download,
    });
  } catch (error) {
    if (sink) await sink.discard();
    const message = error instanceof ConversionFailure ? error.message : String(error);
    self.postMessage({ type: 'failed', message });
  }
}

self.onmessage = ({ data }) => {
  if (data.type === 'cancel') stopRequested = true;
  else if (data.type === 'convert') run(data);
};
