#include "Script/Bullet/CobCannonBullet.h"

void CobCannonBullet::Describe(engine::TypeBuilder<CobCannonBullet>& t) {
    t.Field("isLowerorder", &CobCannonBullet::isLowerorder);
}
