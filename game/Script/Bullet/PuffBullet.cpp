#include "Script/Bullet/PuffBullet.h"

void PuffBullet::Describe(engine::TypeBuilder<PuffBullet>& t) {
    t.Field("Size", &PuffBullet::Size);
    t.Field("Penetrate", &PuffBullet::Penetrate);
}

void PuffBullet::ChangeOrientation(engine::Vec3 newdirection, bool ispenetrate, int32_t damage) {
    direction = newdirection;
    Penetrate = ispenetrate;
    Damage = damage;
}
