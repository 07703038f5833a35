// The check of the hand-declared Windows interfaces catches each kind of slip, on a copy of src/.
// Usage: node --test cmake/check-interfaces.test.mjs (after the Windows build has been configured).
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { test } from "node:test";

const root = join(import.meta.dirname, "..");
const script = join(import.meta.dirname, "check-interfaces.mjs");

function check(edit) {
  const scratch = mkdtempSync(join(tmpdir(), "interfaces-test-"));
  try {
    const source = join(scratch, "src");
    cpSync(join(root, "src"), source, { recursive: true });
    for (const [file, from, to] of edit) {
      const path = join(source, "platform", "windows", file);
      const text = readFileSync(path, "utf8");
      assert.ok(text.includes(from), `${file} holds ${JSON.stringify(from)}`);
      writeFileSync(path, text.replace(from, to));
    }
    const run = spawnSync(process.execPath, [script, source], { encoding: "utf8" });
    return { status: run.status, output: run.stderr };
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
}

const forWindow =
  "    virtual HRESULT STDMETHODCALLTYPE CreateForWindow(HWND window, REFIID id, void** item) = 0;\n";
const forMonitor =
  "    virtual HRESULT STDMETHODCALLTYPE CreateForMonitor(HMONITOR monitor, REFIID id, void** item) = 0;\n";

const slips = [
  {
    slip: "two methods swapped",
    edit: [["screen/graphics_capture.hpp", forWindow + forMonitor, forMonitor + forWindow]],
    says: [
      "IGraphicsCaptureItemInterop::CreateForWindow is in slot 4, the table says 3",
      "IGraphicsCaptureItemInterop::CreateForMonitor is in slot 3, the table says 4",
    ],
  },
  {
    slip: "a placeholder lost, which moves every later method",
    edit: [["shell/webview2.hpp", "    virtual void slot53() = 0;\n", ""]],
    says: ["webview2::View::get_ContainsFullScreenElement is in slot 53, the table says 54"],
  },
  {
    slip: "a wrong byte in an IID",
    edit: [
      [
        "ocr/interfaces.hpp",
        "0x5bffa85a, 0x3384, 0x3540, 0x99, 0x40",
        "0x5bffa85a, 0x3384, 0x3540, 0x99, 0x41",
      ],
    ],
    says: ["ocr::IOcrEngineStatics: the code declares the IID 5bffa85a-3384-3540-9941-699120d428a8"],
  },
  {
    slip: "an IInspectable interface declared on IUnknown",
    edit: [["winrt.hpp", "struct IClosable : IInspectable {", "struct IClosable : IUnknown {"]],
    says: ["IClosable::Close is in slot 3, the table says 6"],
  },
  {
    slip: "a method that the table does not list",
    edit: [
      [
        "shell/webview2.hpp",
        "    virtual HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) = 0;\n",
        "    virtual HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) = 0;\n" +
          "    virtual HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) = 0;\n",
      ],
    ],
    says: ["webview2::NewWindowRequestedArgs: get_Handled is declared in"],
  },
  {
    slip: "a method that the table lists but the code lacks",
    edit: [["screen/graphics_capture.hpp", "TryGetNextFrame(", "TryGetFrame("]],
    says: ["IDirect3D11CaptureFramePool: TryGetFrame is declared", "the probe does not compile"],
  },
  {
    slip: "a new interface left out of the table",
    edit: [
      [
        "winrt.hpp",
        "struct IClosable : IInspectable {",
        "struct IStringable : IInspectable {\n    virtual HRESULT STDMETHODCALLTYPE ToString(HSTRING* text) = 0;\n};\n\nstruct IClosable : IInspectable {",
      ],
    ],
    says: ["quorvine::platform::IStringable (platform/windows/winrt.hpp) is declared but has no line"],
  },
  {
    slip: "an instance of a template left out of the table while another is listed",
    edit: [
      [
        "interfaces.txt",
        "ocr::IVectorView<ocr::IOcrWord>       -                                     6:GetAt 7:get_Size\n",
        "",
      ],
    ],
    says: [
      "ocr::IVectorView<ocr::IOcrWord> is used in platform/windows/ocr/interfaces.hpp but has no line in interfaces.txt",
    ],
  },
  {
    slip: "an interface with neither methods nor an IID left out of the table",
    edit: [["interfaces.txt", "IDirect3DSurface                      -\n", ""]],
    says: [
      "quorvine::platform::IDirect3DSurface (platform/windows/screen/graphics_capture.hpp) is declared but has no line",
    ],
  },
  {
    slip: "an IID in the table for an interface that the code declares none for",
    edit: [
      [
        "interfaces.txt",
        "IDirect3D11CaptureFramePool           -      ",
        "IDirect3D11CaptureFramePool           24eb6d22-1975-422e-82e7-780dbd8ddf24",
      ],
    ],
    says: [
      "IDirect3D11CaptureFramePool: interfaces.txt gives the IID 24eb6d22-1975-422e-82e7-780dbd8ddf24, but the code declares none",
    ],
  },
  {
    slip: "no IID in the table for an interface that the code declares one for",
    edit: [
      [
        "interfaces.txt",
        "IDirect3DDevice                       a37624ab-8d5f-4650-9d3e-9eae3d9bc670",
        "IDirect3DDevice                       -",
      ],
    ],
    says: ["IDirect3DDevice: the code declares the IID a37624ab-8d5f-4650-9d3e-9eae3d9bc670, the table none"],
  },
];

test("the declarations as they are pass", () => {
  assert.deepEqual(check([]), { status: 0, output: "" });
});

for (const { slip, edit, says } of slips)
  test(`fails for ${slip}`, () => {
    const { status, output } = check(edit);
    assert.equal(status, 1);
    for (const words of says) assert.ok(output.includes(words), `${JSON.stringify(words)} in:\n${output}`);
  });
