// The community service's review of a match. The application passes it on unchecked,
// so every member is read with care.

export type ReviewMode = "micro" | "macro";

export interface FactKill {
  killer?: unknown;
  victim?: unknown;
  distance_m?: unknown;
  trade?: unknown;
}

/** What happened in one round, as the reviewer was told. */
export interface Fact {
  id?: unknown;
  round?: unknown;
  won?: unknown;
  kill_timeline?: unknown;
  personal?: { damage?: unknown } | null;
  plant_site?: unknown;
}

export interface Finding {
  title: string;
  evidence: Fact[];
  judgement: string;
  nextTry: string;
}

export interface AiFindings {
  form: "findings";
  /** The Riot ID whose play was reviewed. */
  rid: unknown;
  findings: Record<ReviewMode, Finding[]>;
}

/** A review stored in the older form is a single text. */
export type AiResult = AiFindings | { form: "summary"; summary: string };

type Members = Record<string, unknown>;

const isObject = (value: unknown): value is Members => typeof value === "object" && value !== null;
const text = (value: unknown) => (typeof value === "string" ? value : "");

export const objectsIn = (list: unknown): Members[] => (Array.isArray(list) ? list.filter(isObject) : []);

export function readAiAnswer(answer: unknown): AiResult | "processing" {
  const { state, review, rid } = isObject(answer) ? answer : ({} as Members);
  if (state === "processing") return state;
  if (state === "done" && isObject(review)) {
    const { schema_version: version, summary, facts, micro, macro } = review;
    if (version === 1 && typeof summary === "string") return { form: "summary", summary };
    if (version === 2 && [facts, micro, macro].every(Array.isArray)) {
      const known = objectsIn(facts);
      return {
        form: "findings",
        rid,
        findings: { micro: readFindings(micro, known), macro: readFindings(macro, known) },
      };
    }
  }
  throw new Error("AI レビューの結果を表示できませんでした。");
}

function readFindings(list: unknown, facts: Fact[]): Finding[] {
  return objectsIn(list).map(({ title, evidence, judgement, next_try }) => ({
    title: text(title),
    evidence: (Array.isArray(evidence) ? evidence : []).flatMap(
      (id) => facts.find((fact) => fact.id === id) ?? [],
    ),
    judgement: text(judgement),
    nextTry: text(next_try),
  }));
}
