import json, os, math, random
# LEVELS_OUT=DIR writes the files elsewhere (to try a variant without touching assets/).
OUT = os.environ.get('LEVELS_OUT') or os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'assets', 'levels')
H = {'Building_A':21,'Building_B':12,'Building_C':7,'Building_D':10,'Building_E':16,'Building_F':6,'Building_G':9,'Building_H':5}
FLAT = {'Building_A','Building_B','Building_C','Building_E','Building_G','Building_H'}
# The face (look) index of each kind, as the monsters' templates paint them.
ICON = {'Vezor':0,'Mommy':1,'FlyVezor':4,'CoinVezor':3,'ArmorVezor':5,'Titan':8}

# City: block centres (x, z); the plaza is (0, 32).
CITY_LOTS = [(-24,8),(24,8),(-24,32),(24,32),(-24,56),(0,56),(24,56),(-24,80),(0,80),(24,80)]
# Points on streets (avenues x=+-12, +-36; streets z=20,44,68,92) and the plaza.
CITY_STREET = [(-12,20),(12,20),(-12,44),(12,44),(-12,68),(12,68),(0,44),(0,68),(-24,44),(24,44),(-24,20),(24,20),
               (-24,68),(24,68),(-36,44),(36,44),(0,20),(-5,32),(5,32),(0,27),(-12,32),(12,32),(-12,56),(12,56),(0,88),(-12,88),(12,88)]
CITY_SPAWN = [(-12,90),(12,90),(0,92),(-24,92),(24,92),(-36,80),(36,80)]
BEACH_LOTS = [(-14,16),(14,16),(-15,31),(15,31),(-14,44),(14,44),(-26,8),(26,8)]
BEACH_OPEN = [(0,10),(0,20),(0,30),(0,40),(-6,25),(6,25),(-8,15),(8,15),(-10,48),(10,48),(0,50),(-30,15),(30,15),(-30,42),(30,42),(-6,5),(6,5),(-22,22),(22,22),(-22,38),(22,38),(0,2)]
BEACH_SPAWN = [(-10,52),(10,52),(0,53),(-20,52),(20,52),(-40,40),(40,40)]

def pt(id_, name, x, z, y=0.0, yaw=None):
    o = {'id': id_, 'name': name, 'position': [x, y, z]}
    if yaw is not None: o['euler'] = [0, yaw, 0]
    return o

class Level:
    def __init__(self, title, topic, map_tmpl):
        self.title, self.topic, self.map = title, topic, map_tmpl
        self.objects = [{'id': 'map', 'template': map_tmpl}]
        self.pending = []
        self.monsters, self.hostages = [], []
        self.n = 0
    def nid(self, p):
        self.n += 1
        return f'{p}{self.n}'
    def building(self, tmpl, x, z, yaw=0):
        i = self.nid('b')
        o = {'id': i, 'template': tmpl, 'position': [x, 0, z]}
        if yaw: o['euler'] = [0, yaw, 0]
        self.objects.append(o)
        return i, tmpl, x, z
    def prop(self, tmpl, x, z, yaw=0):
        o = {'id': self.nid('p'), 'template': tmpl, 'position': [x, 0, z]}
        if yaw: o['euler'] = [0, yaw, 0]
        self.objects.append(o)
    def point(self, prefix, name, x, z, y=0.0, parent=None):
        """A scene point; under a parent its position is given in world terms
        and stored relative to the parent (which must be a point at y = 0)."""
        i = self.nid(prefix)
        if parent is None:
            self.objects.append(pt(i, name, x, z, y))
        else:
            pid, px, pz = parent
            o = pt(i, name, x - px, z - pz, y)
            o['parent'] = pid
            self.objects.append(o)
        return i
    def monster(self, kind, x, z, targets, mode='patrol', attack=0, destroy='both', throw=None, speed=None):
        i = self.nid('m')
        tids = [self.point('t', f'Target{len(self.monsters)+1}_{k+1}', tx, tz) for k, (tx, tz) in enumerate(targets)]
        f = {'targetList': tids, 'isPatrolState': mode == 'patrol', 'isNoAttack': mode == 'noattack',
             'isIdleState': mode == 'idle', 'attackType': attack,
             'isDetroyPart': destroy in ('part', 'both'), 'isDestroyBody': destroy in ('body', 'both')}
        if throw: f['throwTargetList'] = [throw]
        if speed: f['speed'] = speed
        yaw = 180
        self.objects.append({'id': i, 'template': kind, 'position': [x, 0, z], 'euler': [0, yaw, 0],
                             'components': [{'type': kind, 'fields': f}]})
        self.monsters.append(i)
        return i
    def hostage(self, x, z, mode='idle', hide=None, roof=None):
        i = self.nid('h')
        f = {'isIdleState': mode == 'idle', 'isHideState': mode == 'hide', 'isOnBuildingState': roof is not None}
        y = 0.0
        if roof is not None:
            _, tmpl, bx, bz = roof
            x, z, y = bx, bz, float(H[tmpl]) + 0.15
        if hide:
            f['hideout'] = self.point('hide', f'Hideout{len(self.hostages)+1}', hide[0], hide[1])
        self.objects.append({'id': i, 'template': 'HostageOnBuilding' if roof is not None else 'Hostage',
                             'position': [x, y, z], 'euler': [0, 180, 0],
                             'components': [{'type': 'BaseHostage', 'fields': f}]})
        self.hostages.append(i)
        return i
    def write(self, fname, lm, pending_lm=None):
        objs = list(self.objects)
        lm = dict(lm)
        if self.monsters:
            lm['EnemyAmount'] = len(self.monsters)
            lm['EnenmyInLevelList'] = self.monsters
        if self.hostages:
            lm['HostageAmount'] = len(self.hostages)
            lm['HostageInLevelList'] = self.hostages
        objs.append({'id': 'levelManager', 'name': 'LevelManager', 'components': [{'type': 'LevelManager', 'fields': lm}]})
        doc = {'name': self.title, 'objects': objs}
        with open(os.path.join(OUT, fname), 'w') as fp:
            json.dump(doc, fp, indent=1)
            fp.write('\n')
