# Whether what each level file asks of its monsters and hostages shows in
# play. Reads the traces a sweep kept (TRACE=DIR tools/levels/sweep.sh) and
# the level files, and prints per level every behaviour an entry sets with
# how often it was seen:
#   python3 tools/levels/behaviour.py DIR [levels-dir]
# A thrower must throw at least once per seed on average and never walk; a
# monster that does not attack never does; a patroller patrols; a monster
# whose entry keeps its limbs never loses one to damage; one whose body
# bursts on death bursts whenever it dies; a hiding hostage hides, a rooftop
# one waits on its roof. Limbs cut off where an entry allows it, and what the
# special weapons burst, are counted but not checked (the player aims at the
# neck, and those weapons burst whatever they kill). Exit code 1 when any
# checked behaviour is not seen.
import collections, glob, json, os, sys

HERE = os.path.dirname(os.path.abspath(__file__))


def entries(path):
    """The monster and hostage entries of a level file, in the level
    manager's order (the trace numbers them from 1 in that order)."""
    doc = json.load(open(path))
    fields, order_m, order_h = {}, [], []
    for o in doc['objects']:
        for c in o.get('components', []):
            if c['type'] == 'LevelManager':
                order_m = c['fields'].get('EnenmyInLevelList', [])
                order_h = c['fields'].get('HostageInLevelList', [])
            elif 'fields' in c:
                fields[o['id']] = dict(c['fields'], kind=o.get('template'))
    return [fields[i] for i in order_m], [fields[i] for i in order_h]


def tally(trace_files):
    """Per level: counts of (what, n) over all attempts of all seeds."""
    seen = collections.defaultdict(collections.Counter)
    for f in trace_files:
        for line in open(f):
            e = json.loads(line)
            lv, ev, n = e.get('level'), e['ev'], e.get('n')
            c = seen[lv]
            if ev == 'monster_state':
                c[('state', e['state'], n)] += 1
            elif ev == 'throw':
                c[('throw', n)] += 1
            elif ev == 'part_severed':
                c[('sever', e['cause'], e['part'], n)] += 1
            elif ev == 'hostage_state':
                c[('hostage', e['state'], n)] += 1
            elif ev == 'level_start':
                c['starts'] += 1
    return seen


def check(level, monsters, hostages, c, seeds):
    """Lines of (ok, text) for one hand-laid level."""
    out = []
    for i, f in enumerate(monsters, 1):
        who = f'monster {i} ({f["kind"]})'
        st = lambda s: c[('state', s, i)]
        damage_cuts = sum(v for k, v in c.items() if k[:2] == ('sever', 'damage') and k[-1] == i)
        if f.get('isIdleState'):
            per_seed = c[('throw', i)] / seeds
            out.append((per_seed >= 1, f'{who} throws: {per_seed:.2f} per seed'))
            out.append((st('patrol') == 0, f'{who} stands: walked {st("patrol")} times'))
        else:
            out.append((st('patrol') > 0, f'{who} patrols: {st("patrol")} times'))
            if f.get('isNoAttack'):
                out.append((st('attack') == 0, f'{who} never attacks: attacked {st("attack")} times'))
            else:
                out.append((True, f'{who} may attack: attacked {st("attack")} times'))
        if f.get('isDetroyPart'):
            # Seen only where a limb is hit late: the player aims at the neck.
            out.append((None, f'{who} may lose limbs: {damage_cuts} cut off'))
        else:
            out.append((damage_cuts == 0, f'{who} keeps its limbs: {damage_cuts} cut off'))
        bursts, deaths = c[('sever', 'death', 'Body', i)], st('die')
        if f.get('isDestroyBody'):
            out.append((bursts == deaths and deaths > 0, f'{who} bursts on death: {bursts} of {deaths} deaths'))
        else:
            # The special weapons burst whatever they kill.
            out.append((None, f'{who} falls whole but for special weapons: {bursts} of {deaths} deaths burst'))
    for i, f in enumerate(hostages, 1):
        who = f'hostage {i}'
        for flag, state in (('isHideState', 'hide'), ('isOnBuildingState', 'on_building')):
            if f.get(flag):
                out.append((c[('hostage', state, i)] > 0, f'{who} {state}: {c[("hostage", state, i)]} times'))
    return out


def main():
    if len(sys.argv) < 2:
        sys.exit('usage: behaviour.py TRACE-DIR [levels-dir]')
    traces = sorted(glob.glob(os.path.join(sys.argv[1], '*.jsonl')))
    if not traces:
        sys.exit(f'no traces (*.jsonl) in {sys.argv[1]}')
    levels_dir = sys.argv[2] if len(sys.argv) > 2 else os.path.join(HERE, '..', '..', 'assets', 'levels')
    seeds = len(traces)
    seen = tally(traces)
    missing = 0
    print(f'{seeds} seeds')
    for level in range(1, 31):
        path = os.path.join(levels_dir, f'level_{level:02d}.json')
        monsters, hostages = entries(path)
        c = seen[level]
        if not monsters:
            # A generated level draws its monsters' behaviour in play.
            states = collections.Counter()
            for k, v in c.items():
                if k[0] == 'state':
                    states[k[1]] += v
            throws = sum(v for k, v in c.items() if k[0] == 'throw')
            print(f'level {level} (generated): attempts {c["starts"]}, states '
                  + ', '.join(f'{s} {v}' for s, v in sorted(states.items())) + f', throws {throws}')
            continue
        lines = check(level, monsters, hostages, c, seeds)
        bad = [t for ok, t in lines if ok is False]
        checked = sum(ok is not None for ok, _ in lines)
        missing += len(bad)
        print(f'level {level}: attempts {c["starts"]}, {checked - len(bad)} of {checked} behaviours seen')
        for ok, t in lines:
            if ok is False or os.environ.get('VERBOSE') or 'throws' in t:
                print(f'  {"info" if ok is None else "ok  " if ok else "MISS"} {t}')
    print('every behaviour seen' if not missing else f'{missing} behaviours not seen')
    return 1 if missing else 0


if __name__ == '__main__':
    sys.exit(main())
