/*
 * Gives indexed access to a connection's error records and joins their descriptions into one text.
 */
#include "db/ado/Ado.h"

namespace ado {

const Error& Errors::Item(short index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= m_items.size())
        throw AdoError(E_INVALIDARG_CODE, "error index out of range");
    return m_items[static_cast<std::size_t>(index)];
}

std::string GetAdoErrorText(const ConnectionPtr& connection) {
    std::string text;
    if (!connection) return text;
    const Errors& errors = connection->GetErrors();
    // Descriptions are joined with no separator; a null connection or an empty collection gives
    // empty text.
    for (short i = 0; i < errors.Count(); ++i) text += errors.Item(i).Description;
    return text;
}

}  // namespace ado
