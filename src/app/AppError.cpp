/*
 * The message is translated once, in the language active now, and kept as UTF-8 so what() can hand
 * out a pointer that stays valid for the object's lifetime.
 */
#include "app/AppError.h"

#include "app/Translator.h"

AppError::AppError(QString key, QVariantMap params)
    : m_key(std::move(key))
    , m_params(std::move(params))
    , m_message(t(m_key, m_params))
    , m_what(m_message.toUtf8())
{
}
