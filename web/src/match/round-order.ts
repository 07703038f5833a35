import type { Round } from "../api/snapshot";

const HALVES = [
  { title: "前半", first: 1, last: 12 },
  { title: "後半", first: 13, last: 24 },
  { title: "オーバータイム", first: 25, last: Infinity },
];

export function splitHalves(rounds: Round[]): { title: string; rounds: Round[] }[] {
  return HALVES.map(({ title, first, last }) => ({
    title,
    rounds: rounds.filter(({ n }) => first <= n && n <= last),
  })).filter((half) => half.rounds.length > 0);
}

export function roundScore(rounds: Round[]): string {
  const wins = rounds.filter((round) => round.won).length;
  return `${wins} : ${rounds.length - wins}`;
}

/** The first of the wanted numbers that the match has, else its first round. */
export function pickRound(rounds: Round[], wanted: (number | null | undefined)[]): Round | undefined {
  return wanted.map((n) => rounds.find((round) => round.n === n)).find(Boolean) ?? rounds[0];
}

export function neighbourRound(rounds: Round[], from: number, step: number): Round | undefined {
  return rounds[rounds.findIndex((round) => round.n === from) + step];
}

export function roundForKey(rounds: Round[], from: number, key: string): Round | undefined {
  switch (key) {
    case "ArrowLeft":
      return neighbourRound(rounds, from, -1);
    case "ArrowRight":
      return neighbourRound(rounds, from, 1);
    case "Home":
      return rounds[0];
    case "End":
      return rounds.at(-1);
    default:
      return undefined;
  }
}
