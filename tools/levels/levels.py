# Writes the hand-laid level files (assets/levels/level_01..20.json, the tutorial,
# the bonus scenes and the generator layouts of levels 21-30) from the tables
# below: python3 tools/levels/levels.py. The scene validation test checks the result.
import os, sys; sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen import *
random.seed(11)
CITY_SETS = [
 ['Building_C','Building_H','Building_B','Building_D','Building_E','Building_A','Building_G','Building_A','Building_E','Building_B'],
 ['Building_H','Building_C','Building_D','Building_B','Building_A','Building_E','Building_A','Building_E','Building_B','Building_A'],
 ['Building_F','Building_C','Building_G','Building_B','Building_E','Building_D','Building_E','Building_A','Building_A','Building_D'],
]
BEACH_SETS = [
 ['Building_F','Building_H','Building_F','Building_G','Building_F','Building_H','Building_H','Building_F'],
 ['Building_H','Building_F','Building_G','Building_F','Building_H','Building_F','Building_F','Building_G'],
]
CITY_PROPS = [('Car',-12,26,0),('Car',12,50,180),('Bench',-3,28,0),('Bench',3,37,180),('LampPost',-9.5,24,0),
              ('LampPost',9.5,40,0),('Car',24,44,90),('Crate',-16.5,60,0),('LampPost',-9.5,52,0),('Car',-24,20,90)]
BEACH_PROPS = [('Umbrella',-5,22,0),('Umbrella',6,34,0),('Crate',6,12,0),('Crate',-20,48,0),('Umbrella',-8,44,0),('Crate',20,25,0)]

# Difficulty rises along the hand-laid levels: more and tougher monsters,
# faster walkers in the city, some of them heading straight for a hostage,
# and a rifle that needs more hits per kill. From level 2 on, losing two
# hostages loses the level.
KINDS_BY_LEVEL = {
 1:['Vezor'], 2:['Vezor'], 3:['Vezor','Vezor'], 4:['Mommy','Vezor'], 5:['Vezor','Mommy'],
 6:['Vezor','Mommy','Vezor'], 7:['FlyVezor','Vezor','Mommy'], 8:['Vezor','FlyVezor','Mommy'], 9:['Mommy','Vezor','FlyVezor','CoinVezor'],
 10:['CoinVezor','Vezor','Vezor','Mommy'], 11:['Vezor','CoinVezor','FlyVezor','ArmorVezor','Vezor'], 12:['Mommy','Vezor','CoinVezor','Vezor'],
 13:['ArmorVezor','Vezor','FlyVezor','Mommy','Vezor'], 14:['ArmorVezor','Mommy','Vezor','CoinVezor'],
 15:['Vezor','ArmorVezor','FlyVezor','Mommy','Vezor'], 16:['Titan','Vezor','Vezor','ArmorVezor','Mommy'],
 17:['Titan','ArmorVezor','Vezor','FlyVezor','Mommy'], 18:['Mommy','ArmorVezor','FlyVezor','CoinVezor','Vezor','Titan'],
 19:['Titan','ArmorVezor','Mommy','FlyVezor','Vezor'], 20:['Titan','ArmorVezor','Mommy','FlyVezor','CoinVezor'],
}
BEACH_LEVELS = {3,6,9,12,15,18}
SLOW = {1,3,5,8,20}
LOSE_AT = 2  # casualties that lose a hand-laid level (level 1 is lost only when all die)
# Levels lost at one casualty more: level 13's four hunters and armour.
LOSE_AT_MORE = {13: 3}
# How many of a level's monsters head first for where a hostage waits.
HUNTERS = {7:1, 8:1, 9:2, 10:3, 11:4, 12:2, 13:4, 14:4, 15:2, 16:3, 17:3, 18:2, 19:2, 20:2}
# Walking speed of each kind as its template has it, and the factor on it
# where a level's monsters walk faster (little of it on the small beach).
# Levels 6, 12 and 18 hand out a special weapon for the first attempt only:
# they stay gentle, or a lost first attempt leaves a player stuck on a level
# too hard for the rifle.
KIND_SPEED = {'Vezor': 3.0, 'Mommy': 2.6, 'Titan': 2.4, 'FlyVezor': 3.5, 'CoinVezor': 3.0, 'ArmorVezor': 2.6}
SPEED = {7:1.5, 8:1.45, 9:1.35, 10:1.65, 11:1.6, 13:1.8, 14:1.6, 15:1.25, 16:1.6, 17:1.55, 19:1.3, 20:1.35}

# Rifle damage of the hand-laid levels: three body hits kill up to level 7,
# four up to 12, five after (a neck hit then no longer kills at once); level
# 11 gives a first taste of that, level 12 (with its special weapon) a rest.
# Level 20 gives the five kinds a stronger rifle against its short clock.
RIFLE = [40, 39, 38, 37, 36, 35, 34, 33, 32, 31, 24, 29, 24, 24, 23, 23, 22, 22, 25, 32]

def rifle_damage(n):
    return RIFLE[n - 1]

# Generated levels: walkers faster than their templates, tougher kinds in the
# draw, and a casualty limit of four hostages left.
GEN_SPEED = {n: 1.7 if n <= 22 else 1.8 for n in range(21, 31)}
# Quicker still on the generated levels an average player clears with time to spare.
GEN_SPEED.update({21: 2.2, 22: 2.2, 23: 2.2, 24: 2.0, 25: 2.2, 26: 2.1, 27: 2.2, 28: 2.0, 29: 2.1, 30: 2.0})
# Bombers fly no faster than this on the generated levels: five hostages
# there can mean one lost loses, and a bomb from above is no fault of aim.
GEN_FLY_SPEED = 1.7
GEN_KINDS = {False: ['Vezor', 'Mommy', 'FlyVezor', 'ArmorVezor', 'Titan'],
             True: ['Vezor', 'Mommy', 'FlyVezor', 'CoinVezor', 'Titan']}
GEN_LIMIT = 4

SIZE = {'Building_A': (8, 8), 'Building_B': (8, 7), 'Building_C': (10, 7), 'Building_D': (7, 7), 'Building_E': (9, 9),
        'Building_F': (7, 7), 'Building_G': (5, 5), 'Building_H': (5.5, 5)}

EYE = (0.0, 11.0, -25.0)  # where the player's view stands

def in_view(x, z, bs, y=10.0):
    """Whether the line from the player's eye to a giant's neck standing at
    (x, z) clears every building of the level."""
    for _, bt, bx, bz in bs:
        hx, hz = SIZE[bt][0] / 2 + 0.5, SIZE[bt][1] / 2 + 0.5
        for i in range(1, 60):
            t = i / 60
            px, py, pz = EYE[0] + (x - EYE[0]) * t, EYE[1] + (y - EYE[1]) * t, EYE[2] + (z - EYE[2]) * t
            if abs(px - bx) < hx and abs(pz - bz) < hz and py < H[bt]:
                return False
    return True

def first_new(level):
    seen = set()
    for l in range(1, level):
        seen |= set(KINDS_BY_LEVEL[l])
    new = [k for k in KINDS_BY_LEVEL[level] if k not in seen]
    return new[0] if new else None

def hand_level(n):
    beach = n in BEACH_LEVELS
    L = Level(f'Level {n}', 1 if beach else 0, 'Map_Beach' if beach else 'Map_City')
    lots = BEACH_LOTS if beach else CITY_LOTS
    sets = BEACH_SETS if beach else CITY_SETS
    tm = sets[n % len(sets)]
    count = min(len(lots), 5 + n // 3)
    order = list(range(len(lots)))
    random.Random(n).shuffle(order)
    chosen = sorted(order[:count])
    bs = [L.building(tm[i], lots[i][0], lots[i][1]) for i in chosen]
    for p in (BEACH_PROPS if beach else CITY_PROPS)[: 3 + n % 4]:
        L.prop(p[0], p[1], p[2], p[3])
    rng = random.Random(100 + n)
    open_pts = BEACH_OPEN if beach else CITY_STREET
    spawns = BEACH_SPAWN if beach else CITY_SPAWN
    kinds = KINDS_BY_LEVEL[n]
    starts = [spawns[k % len(spawns)] for k in range(len(kinds))]
    # Hostages stand and hide out of a monster's first steps: the player
    # always has a moment to act before anyone is in reach.
    safe = [p for p in open_pts if all(math.hypot(p[0] - sx, p[1] - sz) >= (18 if beach else 22) for sx, sz in starts)]
    hostages = min(3 + n // 3, 8)
    # Rooftop hostages only where no monster starts within reach of the roof.
    roofs = [b for b in bs if b[1] in FLAT and all(math.hypot(b[2] - sx, b[3] - sz) >= 24 for sx, sz in starts)]
    plan = []  # (x, z, mode, hide, roof)
    for h in range(hostages):
        if h < min(len(roofs), 1 + n // 7) and n >= 2:
            plan.append((0, 0, 'idle', None, roofs[h]))
            continue
        while True:
            x, z = rng.choice(safe)
            x += rng.uniform(-1.5, 1.5); z += rng.uniform(-1.5, 1.5)
            if not any(abs(x - bx) < SIZE[bt][0] / 2 + 1.2 and abs(z - bz) < SIZE[bt][1] / 2 + 1.2 for _, bt, bx, bz in bs):
                break
        if rng.random() < 0.5:
            plan.append((round(x, 1), round(z, 1), 'hide', rng.choice(safe), None))
        else:
            plan.append((round(x, 1), round(z, 1), 'idle', None, None))
    # Where each ground hostage ends up: its own spot, or its hideout.
    rests = [(h[3] if h[2] == 'hide' else (h[0], h[1])) for h in plan if h[4] is None]
    hunters = HUNTERS.get(n, 0)
    # Monsters walk between points the player can see: one that stops behind
    # a tower could never be shot.
    seen = [p for p in open_pts if in_view(p[0], p[1], bs)]
    rests = [p for p in rests if in_view(p[0], p[1], bs)]
    for k, kind in enumerate(kinds):
        sx, sz = spawns[k % len(spawns)]
        tgts = rng.sample(seen, 2 + (n + k) % 3)
        if k < hunters and rests:
            # A hunter heads straight for a hostage: it has to be stopped on the way.
            tgts[0] = rests[k % len(rests)]
        b = rng.randint(1, 100) if n > 2 else 60
        mode = 'patrol' if b <= 50 or n <= 2 else ('noattack' if b <= 80 or beach or kind in ('FlyVezor','Titan','Mommy') else 'idle')
        if k < hunters and mode == 'idle':
            mode = 'patrol'
        throw = None
        if mode == 'idle' and bs:
            # A thrower never walks: it stands in the open where the player
            # sees it, away from everyone, and aims at the building standing
            # farthest from any hostage and carrying none on its roof.
            people = rests + [(b[2], b[3]) for b in roofs[:min(len(roofs), 1 + n // 7)]]
            def room(p):
                return min((math.hypot(p[0] - q[0], p[1] - q[1]) for q in people), default=99)
            stand = max((p for p in seen if 40 <= p[1] <= 70), key=room, default=None)
            if stand:
                sx, sz = stand
            roofed = {id(b) for b in roofs[:min(len(roofs), 1 + n // 7)]}
            free = [b for b in bs if id(b) not in roofed] or bs
            throw = max(free, key=lambda b: room((b[2], b[3])))[0]
        destroy = ['part','both','body'][(n + k) % 3]
        L.monster(kind, sx, sz, tgts, mode=mode, attack=(k + n) % 2, destroy=destroy, throw=throw,
                  speed=1.5 if n == 1 else (2.0 if n == 2 else (round(KIND_SPEED[kind] * SPEED[n], 2) if n in SPEED else None)))
    for x, z, mode, hide, roof in plan:
        if roof is not None:
            L.hostage(0, 0, mode='idle', roof=roof)
        else:
            L.hostage(x, z, mode=mode, hide=hide)
    nk = first_new(n)
    lm = {'skyboxTopic': 1 if beach else 0,
          'newtypeEnemyIcon': ICON[nk] if nk else ICON[kinds[0]],
          'IsShowWarning': nk is not None,
          'IsSlowMotion': n in SLOW,
          'HostageDeathLimit': max(0, hostages - LOSE_AT_MORE.get(n, LOSE_AT)) if n > 1 else 0,
          'DamageNormalBullet': rifle_damage(n),
          'EnemyAmount': 0, 'HostageAmount': 0}
    L.write(f'level_{n:02d}.json', lm)

# Generator hostages: where they stand and where they run to, away from the
# monsters' spawn points (the beach spawns stand at z = 52).
GEN_HOSTAGES = {
 False: ([(-24,44),(24,44),(-24,20),(24,20),(-12,56),(12,56),(-36,44),(36,44)], CITY_STREET[16:22]),
 True: ([(-30,15),(30,15),(-6,5),(6,5),(-22,22),(22,22),(-8,15),(8,15)],
        [(0,2),(0,10),(-6,25),(6,25),(-30,15),(30,15)]),
}
# Walks of the generator's monster destinations, in world coordinates: to
# where a hostage starts, then on to where the hiders run.
ROUTES = {b: [[GEN_HOSTAGES[b][0][i], GEN_HOSTAGES[b][1][i % 6]] for i in range(8)] for b in (False, True)}


def layout(L, topic, beach):
    """Spawn points and targets of one map topic, as a DataMapTranform."""
    pre = ['city', 'beach', 'bonus'][topic]
    spawns = BEACH_SPAWN if beach else CITY_SPAWN
    open_pts = BEACH_OPEN if beach else CITY_STREET
    e = [L.point('es', f'EnemySpawn{i+1}', x, z) for i, (x, z) in enumerate(spawns[:5])]
    t = []
    for i, (x, z) in enumerate(open_pts[:8]):
        # A destination is walked through its child points, in order.
        ti = L.point('et', f'EnemyTarget{i+1}', x, z)
        for k, (wx, wz) in enumerate(ROUTES[beach][i]):
            L.point('wp', f'EnemyTarget{i+1}_{k+1}', wx, wz, parent=(ti, x, z))
        t.append(ti)
    hs, hts = GEN_HOSTAGES[beach]
    h = [L.point('hs', f'HostageSpawn{i+1}', x, z) for i, (x, z) in enumerate(hs)]
    ht = [L.point('ht', f'HostageTarget{i+1}', x, z) for i, (x, z) in enumerate(hts)]
    b = []
    if beach:
        for zc in (12, 19, 26, 33, 40, 47):
            for xc in (-19.5, -13, 13, 19.5):
                b.append((xc, zc))
    else:
        for (cx, cz) in [(-24,32),(24,32),(-24,56),(0,56),(24,56),(0,80)]:
            for dx in (-3.2, 3.2):
                for dz in (-3.2, 3.2):
                    b.append((cx + dx, cz + dz))
    bp = [L.point('bs', f'BuildingSpawn{i+1}', x, z) for i, (x, z) in enumerate(b)]
    # Throwers aim at the children of the first building spot.
    L.point('bt', 'BuildingSpawn1_Aim', b[0][0], b[0][1], 2.0, parent=(bp[0], b[0][0], b[0][1]))
    i = L.nid('layout')
    L.objects.append({'id': i, 'name': f'DataMapTranform_{pre}', 'components': [{'type': 'DataMapTranform', 'fields': {
        'EnemyTransformData': e, 'HostageTransformData': h, 'BuildingTransformData': bp,
        'EnemyTargetData': t, 'HostageTargetData': ht}}]})
    return i

def generator_templates(L, names):
    L.objects.append({'id': 'generatorTemplates', 'name': 'GeneratorTemplates', 'active': False})
    ids = []
    for nm in names:
        i = L.nid('gen')
        L.objects.append({'id': i, 'template': nm, 'parent': 'generatorTemplates'})
        ids.append(i)
    return ids

def pending_templates(L, names):
    ids = []
    for nm in names:
        i = L.nid('gen')
        L.pending.append({'id': i, 'template': nm, 'parent': 'generatorTemplates'})
        ids.append(i)
    return ids

def generated_level(n, fname=None, title=None, bonus=False, topic=None):
    if topic is None:
        topic = 0 if n % 2 == 1 else 1
    beach = topic == 1 or (topic == 2 and n % 2 == 0)
    L = Level(title or f'Level {n}', topic, 'Map_Beach' if beach else 'Map_City')
    lays = [None, None, None]
    lays[topic] = layout(L, topic, beach)
    for p in (BEACH_PROPS if beach else CITY_PROPS)[:4]:
        L.prop(p[0], p[1], p[2], p[3])
    bnames = ['Building_G', 'Building_H', 'Building_G'] if not beach else ['Building_H', 'Building_G']
    bids = generator_templates(L, [] if bonus else bnames)
    if bonus:
        L.objects.append({'id': 'generatorTemplates', 'name': 'GeneratorTemplates', 'active': False}) if not any(o.get('id') == 'generatorTemplates' for o in L.objects) else None
        # Bonus maps keep a fixed town and only generate monsters.
        lots = BEACH_LOTS if beach else CITY_LOTS
        sets = BEACH_SETS if beach else CITY_SETS
        for i, (x, z) in enumerate(lots[:6]):
            L.building(sets[0][i], x, z)
    enemy_names = ['CoinVezor', 'Vezor'] if bonus else GEN_KINDS[beach]
    eids = generator_templates(L, enemy_names) if False else []
    for nm in enemy_names:
        i = L.nid('gen')
        o = {'id': i, 'template': nm, 'parent': 'generatorTemplates'}
        if not bonus:
            factor = min(GEN_SPEED[n], GEN_FLY_SPEED) if nm == 'FlyVezor' else GEN_SPEED[n]
            o['components'] = [{'type': nm, 'fields': {'speed': round(KIND_SPEED[nm] * factor, 2)}}]
        L.objects.append(o)
        eids.append(i)
    hids = []
    for nm in ([] if bonus else ['Hostage']):
        i = L.nid('gen')
        L.objects.append({'id': i, 'template': nm, 'parent': 'generatorTemplates'})
        hids.append(i)
    lm = {'skyboxTopic': topic, 'dataMapTranforms': lays, 'IsBonusLevel': bonus, 'IsSlowMotion': bonus,
          'HostageDeathLimit': 2 if bonus else GEN_LIMIT, 'DamageNormalBullet': 30, 'EnemyAmount': 0, 'HostageAmount': 0,
          'BuildingData': bids, 'EnemyData': eids, 'HostageData': hids}
    plm = None
    L.pending and None
    L.write(fname or f'level_{n:02d}.json', lm, plm)

for n in range(1, 21): hand_level(n)
for n in range(21, 31): generated_level(n)
generated_level(1, 'bonus_01.json', 'Bonus 1', bonus=True, topic=2)
generated_level(2, 'bonus_02.json', 'Bonus 2', bonus=True, topic=2)

# Tutorial: one slow monster walking to the plaza, a few hostages, an open view.
T = Level('Tutorial', 0, 'Map_City')
for (x, z), tm in zip([(-24,56),(0,56),(24,56),(0,80)], ['Building_B','Building_E','Building_D','Building_A']):
    T.building(tm, x, z)
T.prop('Bench', -3, 28); T.prop('LampPost', -9.5, 24)
T.monster('Vezor', 0, 92, [(0,44),(0,20)], mode='noattack', destroy='both', speed=1.5)
T.hostage(-5, 32); T.hostage(5, 32); T.hostage(12, 32, mode='hide', hide=(12, 44))
T.write('tutorial_01.json', {'skyboxTopic': 0, 'newtypeEnemyIcon': 0, 'IsShowWarning': False, 'IsSlowMotion': True,
                             'HostageDeathLimit': 0, 'DamageNormalBullet': 50, 'EnemyAmount': 0, 'HostageAmount': 0})
