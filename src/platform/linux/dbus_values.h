#pragma once
// Values as D-Bus properties deliver them: in a variant, sometimes wrapped
// once more.

#include <QDBusVariant>
#include <QVariant>

#include <optional>

namespace mossbit::native {

// The Boolean in `v`; none when it holds anything else.
inline std::optional<bool> dbusBool(const QVariant& v) {
  if (v.userType() == qMetaTypeId<QDBusVariant>()) return dbusBool(v.value<QDBusVariant>().variant());
  if (v.typeId() == QMetaType::Bool) return v.toBool();
  return std::nullopt;
}

}  // namespace mossbit::native
