#pragma once
// Buckets: an empty bucket takes a liquid source of a registered liquid and
// becomes that liquid's filled bucket, which places the source again.

namespace vk {

class Api;

void load_bucket(Api& api);

} // namespace vk
