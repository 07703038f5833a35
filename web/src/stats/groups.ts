import type { Match } from "../api/snapshot";
import type { Role } from "../art/agents";
import { agentRole } from "../art/lookup";

export interface MatchGroup<M extends Match = Match> {
  name: string;
  matches: M[];
}

export const ROLES: Record<Role, string> = {
  duelist: "デュエリスト",
  initiator: "イニシエーター",
  controller: "コントローラー",
  sentinel: "センチネル",
};

/** Keys keep the order of their first appearance. */
export function groupBy<T, Key>(items: readonly T[], keyOf: (item: T) => Key): Map<Key, T[]> {
  const groups = new Map<Key, T[]>();
  for (const item of items) {
    const key = keyOf(item);
    const group = groups.get(key);
    if (group) group.push(item);
    else groups.set(key, [item]);
  }
  return groups;
}

function largestGroupsFirst<M extends Match>(matches: M[], nameOf: (match: M) => string): MatchGroup<M>[] {
  return [...groupBy(matches, nameOf)]
    .map(([name, members]) => ({ name, matches: members }))
    .sort((a, b) => b.matches.length - a.matches.length);
}

export function isNamedAgent(agent: string): boolean {
  return agent !== "" && agent !== "不明";
}

export function agentGroups<M extends Match>(matches: M[]): MatchGroup<M>[] {
  return largestGroupsFirst(matches, (match) => match.agent).filter((group) => isNamedAgent(group.name));
}

export function mapGroups<M extends Match>(matches: M[]): MatchGroup<M>[] {
  return largestGroupsFirst(matches, (match) => match.map);
}

export function matchesOfRole<M extends Match>(matches: M[], role: Role): M[] {
  return matches.filter((match) => agentRole(match.agent) === role);
}

/** Every role, the unplayed ones too. */
export function roleGroups<M extends Match>(matches: M[]): (MatchGroup<M> & { role: Role })[] {
  return (Object.keys(ROLES) as Role[]).map((role) => ({
    role,
    name: ROLES[role],
    matches: matchesOfRole(matches, role),
  }));
}
