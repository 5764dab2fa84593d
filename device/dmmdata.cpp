#include "dmmdata.h"

DmmData::DmmData(QObject *parent)
    : QObject(parent)
{
}

DmmData *DmmData::copy() const
{
    auto *twin = new DmmData;
    twin->m_time = m_time;
    twin->m_valueUm = m_valueUm;
    twin->m_valueMil = m_valueMil;
    twin->m_textUm = m_textUm;
    twin->m_textMil = m_textMil;
    twin->m_unit = m_unit;
    twin->m_basis = m_basis;
    twin->m_overRange = m_overRange;
    twin->m_spare1 = m_spare1;
    twin->m_spare2 = m_spare2;
    twin->m_spare3 = m_spare3;
    twin->m_spareFlag = m_spareFlag;
    return twin;
}
