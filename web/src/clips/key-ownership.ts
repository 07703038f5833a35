/** As much of the focused element as decides which keys it needs. */
export interface FocusedControl {
  localName: string;
  isContentEditable?: boolean;
  type?: string;
}

const NAVIGATION = ["ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown", "Home", "End", "PageUp", "PageDown"];
const ACTIVATION = [" ", "Enter"];
const PRESSED_INPUTS = ["checkbox", "radio", "button", "submit", "reset"];

/** Whether the control needs this key itself, so that it must not be taken as a player shortcut. */
export function controlNeedsKey(control: FocusedControl, key: string): boolean {
  if (control.isContentEditable) return true;
  switch (control.localName) {
    case "textarea":
      return true;
    case "input":
      if (control.type === "range") return NAVIGATION.includes(key);
      return !PRESSED_INPUTS.includes(control.type ?? "") || ACTIVATION.includes(key);
    case "select":
      return NAVIGATION.includes(key) || ACTIVATION.includes(key);
    case "button":
    case "a":
    case "summary":
      return ACTIVATION.includes(key);
    default:
      return false;
  }
}
