/*
 * Builds the outgoing lines of the gauge protocol. encode() lays out a GaugeLine's fields by
 * record type, frame() wraps the body as "$body*XXXX" plus CR LF with a four-digit hex checksum,
 * and checksum() computes that value from a table built at compile time. GaugeLineReader checks
 * incoming lines with the same checksum() and expects the same field order, so both sides must
 * change together.
 */
#include "gaugeframe.h"

#include "gaugeline.h"

#include <array>

namespace {
// Each entry is the CRC of one byte placed in the high half and run through eight MSB-first steps
// with 0x1021. checksum() then handles a whole byte per lookup.
constexpr std::array<quint16, 256> crcTable()
{
    std::array<quint16, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
        quint16 crc = quint16(byte << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
        table[byte] = crc;
    }
    return table;
}

constexpr std::array<quint16, 256> table = crcTable();

// A positive value gives OL, a negative one -OL and zero OK, the three texts parseRange accepts.
QByteArray rangeText(int overRange)
{
    if (overRange > 0)
        return QByteArrayLiteral("OL");
    return overRange < 0 ? QByteArrayLiteral("-OL") : QByteArrayLiteral("OK");
}

// These are the four reading fields shared by LIVE and REC. valueText is sent unchanged, so an
// over-range reading gives an empty first field, as in "LIVE,,um,Fe,OL".
QByteArray readingFields(const GaugeLine &line)
{
    return line.valueText.toLatin1() + ',' + line.unit.toLatin1() + ',' + line.basis.toLatin1()
        + ',' + rangeText(line.overRange);
}
}

quint16 GaugeFrame::checksum(const char *data, qsizetype size)
{
    // The CRC starts at 0xFFFF. Each step shifts it left one byte and XORs in the table entry
    // picked by its old top byte XOR the input byte.
    quint16 crc = 0xFFFF;
    for (qsizetype i = 0; i < size; ++i)
        crc = quint16((crc << 8) ^ table[((crc >> 8) ^ quint8(data[i])) & 0xFF]);
    return crc;
}

QByteArray GaugeFrame::frame(const QByteArray &body)
{
    QByteArray line;
    line.reserve(body.size() + checksumLength + 3);
    line += '$';
    line += body;
    line += '*';
    // The checksum is written as upper-case hex padded to four digits, so 0x0A3F becomes "0A3F".
    // The reader accepts either case.
    line += QByteArray::number(checksum(body.constData(), body.size()), 16)
                .toUpper()
                .rightJustified(4, '0');
    line += "\r\n";
    return line;
}

QByteArray GaugeFrame::encode(const GaugeLine &line)
{
    // The field count of each record must match the reader's records table: LIVE 5, REC 7, MEM and
    // END 2, ID 6, and the two requests 1.
    switch (line.type) {
    case GaugeLine::Live:
        return frame("LIVE," + readingFields(line));
    case GaugeLine::Count:
        return frame("MEM," + QByteArray::number(line.count));
    case GaugeLine::Stored:
        // This is local time with no offset, 19 characters, the exact form parseTime requires.
        return frame("REC," + QByteArray::number(line.index) + ','
                     + line.time.toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")).toLatin1() + ','
                     + readingFields(line));
    case GaugeLine::End:
        return frame("END," + QByteArray::number(line.count));
    case GaugeLine::MemoryRequest:
        return frame("GETMEM");
    case GaugeLine::Identity: {
        const GaugeIdentity &id = line.identity;
        // A null calibration date gives an empty last field, which parseDate reads as no date.
        return frame("ID," + id.model.toLatin1() + ',' + id.serial.toLatin1() + ',' + id.firmware.toLatin1() + ','
                     + id.probe.toLatin1() + ',' + id.calibrated.toString(Qt::ISODate).toLatin1());
    }
    case GaugeLine::IdentityRequest:
        return frame("GETID");
    case GaugeLine::Bad:
        break;
    }
    // A Bad line has nothing to send, so the caller gets an empty array.
    return QByteArray();
}
