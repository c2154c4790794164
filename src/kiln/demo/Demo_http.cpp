/*
 * Records HTTP results as id, result byte and content, and replays each to the transfer whose id
 * matches.
 */
#include "kiln/demo/Demo.h"

namespace Kiln {

void Demo::RecordHttpTransfer(int32_t transferId, int result, const std::string& content)
{
    if (!CanRecord())
        return;
    WriteLong(DemoCode::HttpTransfer);
    m_buffer.AppendInt32(static_cast<uint32_t>(transferId));
    m_buffer.AppendByte(static_cast<uint8_t>(result));
    m_buffer.AppendString(result == 2 ? std::string() : content);
}

int32_t Demo::PendingHttpTransferId()
{
    // An unchanged read position means the id was already taken from the stream; reading again
    // would consume the result and content behind it.
    if (m_httpTransferIdBitsLeft != m_buffer.ReadBitsLeft()) {
        m_httpTransferId = static_cast<int32_t>(m_buffer.ReadInt32());
        m_httpTransferIdBitsLeft = m_buffer.ReadBitsLeft();
    }
    return m_httpTransferId;
}

void Demo::SkipHttpTransfer()
{
    PendingHttpTransferId();
    m_httpTransferIdBitsLeft = -1;
    m_buffer.ReadByteValue();
    m_buffer.TakeString();
}

bool Demo::ReplayHttpTransfer(int32_t transferId, int& result, std::string& content)
{
    if (!IsReplaying() || !ReadDemoCommand() || m_commandShort || m_commandCode != DemoCode::HttpTransfer)
        return false;
    // The command stays pending with its id cached, so the owning transfer can still claim it.
    if (PendingHttpTransferId() != transferId)
        return false;
    m_httpTransferIdBitsLeft = -1;
    m_needCommand = true;
    result = m_buffer.ReadByteValue();
    content = m_buffer.TakeString();
    return true;
}

} // namespace Kiln
