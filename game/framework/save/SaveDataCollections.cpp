// The collection operations for the element types the store offers without
// SaveDataCollections.h (listed beside SaveDataManager), compiled once here.
#include "game/framework/save/SaveDataCollections.h"

namespace OBCore {

// Explicit instantiation: GetList and SetList are compiled here for T, so code that sees only
// their declarations in SaveDataManager.h can still link against them.
#define OBCORE_INSTANTIATE_SAVE_LIST(T)                                                            \
    template std::vector<T> SaveDataManager::GetList<T>(std::string_view, std::string_view) const; \
    template void SaveDataManager::SetList<T>(std::string_view, std::string_view,                  \
                                              const std::vector<T>&);
// The same for one pair of key and value types.
#define OBCORE_INSTANTIATE_SAVE_DICTIONARY(K, V)                                           \
    template std::map<K, V> SaveDataManager::GetDictionary<K, V>(std::string_view,         \
                                                                 std::string_view) const;  \
    template void SaveDataManager::SetDictionary<K, V>(std::string_view, std::string_view, \
                                                       const std::map<K, V>&);
// Each type list is itself a macro that takes a macro to apply to its entries, so the helpers must
// be defined before these lines and can go after them.
OBCORE_SAVE_LIST_TYPES(OBCORE_INSTANTIATE_SAVE_LIST)
OBCORE_SAVE_DICTIONARY_TYPES(OBCORE_INSTANTIATE_SAVE_DICTIONARY)
#undef OBCORE_INSTANTIATE_SAVE_LIST
#undef OBCORE_INSTANTIATE_SAVE_DICTIONARY

}  // namespace OBCore
