/** Were it ever taken for markup, its text would vanish and its failing image would log an error. */
export const MARKUP = '<img src="/x"><b>太字</b>';
