import type { AbilitySlot } from "../art/agents";
import type { AbilityArt, TacticalArt } from "../art/tactical-art";

/** The replay's names for casts, by agent. */
const SLOTS_BY_AGENT: Record<string, Record<string, AbilitySlot>> = {
  omen: { OmenParanoia: "Q", OmenDarkCover: "E" },
  clove: { CloveRuse: "E", CloveMeddle: "Q" },
  brimstone: {
    BrimstoneSkySmoke: "E",
    BrimstoneIncendiary: "Q",
    BrimstoneStimBeacon: "C",
    BrimstoneOrbitalStrike: "X",
  },
  astra: { AstraNebula: "E", AstraGravityWell: "C", AstraNovaPulse: "Q" },
  jett: { JettCloudburst: "C" },
  viper: { ViperPoisonCloud: "Q", ViperToxicScreen: "E", ViperSnakeBite: "C" },
  harbor: { HarborCove: "E", HarborStormSurge: "C" },
  cypher: { CypherCyberCage: "Q", CypherTrapwire: "C", CypherSpycam: "E", CypherNeuralTheft: "X" },
  miks: { MiksWaveform: "E" },
  reyna: { ReynaLeer: "C" },
  hush: {
    HushFlashbulbUnderhand: "Q",
    HushFlashbulbOverhand: "Q",
    HushDisplacement: "E",
    HushFlow: "C",
    HushSuspension: "X",
  },
  skye: { SkyeGuidingLight: "E", SkyeTrailblazer: "Q", SkyeSeekers: "X" },
  kayo: { KayoFlashDriveOverhand: "Q", KayoFlashDriveUnderhand: "Q", KayoZeroPoint: "E", KayoNullCmd: "X" },
  phoenix: { PhoenixCurveballLeft: "E", PhoenixCurveballRight: "E", PhoenixHotHands: "Q" },
  breach: { BreachFlashpoint: "Q", BreachFaultLine: "E", BreachAftershock: "C", BreachRollingThunder: "X" },
  yoru: { YoruBlindside: "Q", YoruFakeout: "C", YoruGatecrash: "E" },
  vyse: { VyseArcRose: "E", VyseShear: "Q", VyseRazorvine: "C", VyseSteelGarden: "X" },
  sage: { SageBarrierOrb: "C", SageSlowOrb: "Q" },
  deadlock: {
    DeadlockBarrierMesh: "C",
    DeadlockGravNet: "E",
    DeadlockSonicSensor: "Q",
    DeadlockAnnihilation: "X",
  },
  fade: { FadeHaunt: "E", FadeSeize: "Q", FadeProwler: "C", FadeNightfall: "X" },
  sova: { SovaReconBolt: "E", SovaShockBolt: "Q", SovaOwlDrone: "C" },
  raze: { RazePaintShells: "E", RazeBlastPack: "Q", RazeBoomBot: "C" },
  killjoy: { KilljoyNanoswarm: "C", KilljoyAlarmbot: "Q", KilljoyTurret: "E", KilljoyLockdown: "X" },
  gekko: { GekkoMoshPit: "C", GekkoWingman: "Q", GekkoThrash: "X" },
  chamber: { ChamberTrademark: "C", ChamberRendezvous: "E" },
  waylay: { WaylaySaturate: "C", WaylayRefract: "E", WaylayConvergentPaths: "X" },
  veto: { VetoChokehold: "Q", VetoCrosscut: "C", VetoInterceptor: "E" },
  neon: { NeonRelayBolt: "Q" },
};

/** The abilities by the replay's name for them. A cast that is not among them is ignored. */
export function abilitiesByCastKind(art: TacticalArt): Map<string, AbilityArt> {
  const abilities = new Map<string, AbilityArt>();
  for (const [agent, slots] of Object.entries(SLOTS_BY_AGENT)) {
    for (const [kind, slot] of Object.entries(slots)) {
      const ability = art.agents[agent]?.abilities.find((candidate) => candidate.slot === slot);
      if (ability) abilities.set(kind, ability);
    }
  }
  return abilities;
}
