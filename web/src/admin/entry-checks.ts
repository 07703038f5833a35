// The application repeats these checks; making them here points at the field instead of refusing the form.

export const SEAT_RANGE = [1, 100] as const;
export const DAY_RANGE = [1, 365] as const;

const LONGEST_MEMO = 50;
const LONGEST_ADDRESS = 320;
const CONTROL_OR_SEPARATOR = /[\p{Cc}\u2028\u2029]/u;

function characterCount(text: string): number {
  return [...text].length;
}

export function wholeNumberIn(text: string, [lowest, highest]: readonly [number, number]): number | null {
  const value = Number(text);
  return Number.isInteger(value) && value >= lowest && value <= highest ? value : null;
}

export function memoRefusal(typed: string): string | null {
  const memo = typed.trim();
  if (CONTROL_OR_SEPARATOR.test(memo)) return "メモには改行や制御文字を使えません。";
  return characterCount(memo) > LONGEST_MEMO ? "メモは 50 文字までで指定してください。" : null;
}

export function addressRefusal(typed: string): string | null {
  if (CONTROL_OR_SEPARATOR.test(typed)) return "メールアドレスには改行や制御文字を使えません。";
  const address = typed.trim();
  if (!address || characterCount(address) > LONGEST_ADDRESS)
    return "メールアドレスは 1〜320 文字で入力してください。";
  const at = address.lastIndexOf("@");
  return at <= 0 || at === address.length - 1
    ? "メールアドレスは「名前@ドメイン」の形で入力してください。"
    : null;
}
