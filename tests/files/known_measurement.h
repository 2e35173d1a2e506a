/*
 * Gives a measurement with chosen values, together with the exact CSV text its export must
 * produce, so that tests can compare the two byte for byte. Every field left unset stays zero. The
 * sample lines in the text are the raw samples times UGene and IGene: 100 × 0.01 gives
 * 0.999999977648258, and 3 × 0.5 gives 1.5.
 */
#pragma once

#include "base/sampling_data.h"

// A measurement with a few known values, three sample points and one value of each kind
// of number text: widened single precision, exact, negative, integral, tiny.
inline SamplingDataType knownMeasurement() {
    SamplingDataType m{};
    m.U_rms = 229.8764f;
    m.U_peak = 325.5f;
    m.U_DC = 0.25f;
    m.U_Frequency = 50;
    m.U_CrestFactor = 1.375f;
    m.U_thdF = 0.0625f;
    // 0.1f widened to double and printed with 15 significant digits shows as 0.100000001490116.
    m.I_rms = 0.1f;
    m.I_peak = 2;
    m.I_DC = -0.125f;
    m.I_Phase = -30;
    m.I_CrestFactor = 1.5f;
    m.I_thdF = 0;
    m.ActivePower = 1000;
    m.ApparentPower = 1250.5f;
    m.ReactivePower = -750.25f;
    m.PF = 0.8f;
    m.Z = 12.5f;
    // This value is small enough that the text shows it with an exponent: 9.99999997475243E-7.
    m.AH = 1e-6f;
    m.WH = 123456789.0f; // stored as 123456792
    m.dTime = 3600;
    // Only the first three sample lines follow the headings.
    m.SamplingNumber = 3;
    m.UGene = 0.01f;
    m.IGene = 0.5f;
    m.u_Sampling[0] = 100;
    m.u_Sampling[1] = -200;
    // The largest int16 sample; times UGene it gives 327.669992676005.
    m.u_Sampling[2] = 32767;
    m.i_Sampling[0] = 3;
    m.i_Sampling[1] = -4;
    m.i_Sampling[2] = 0;
    m.u_Sampling[3] = 1; // past SamplingNumber: not written
    return m;
}

// Written by hand from the table of the export, line by line.
inline const char* const KnownMeasurementCsv = "Voltage\r\n"
                                               ",TRMS,229.876403808594,V,\r\n"
                                               ",Peak,325.5,V,\r\n"
                                               ",DC,0.25,V,\r\n"
                                               ",Frequency,50,HZ,\r\n"
                                               ",Crest Factor,1.375, ,\r\n"
                                               ",THD,0.0625, ,\r\n"
                                               "Current\r\n"
                                               ",TRMS,0.100000001490116,A,\r\n"
                                               ",Peak,2,A,\r\n"
                                               ",DC,-0.125,A,\r\n"
                                               ",Phase,-30,deg,\r\n"
                                               ",Crest Factor,1.5, ,\r\n"
                                               ",THD,0, ,\r\n"
                                               "Power,1000,W,\r\n"
                                               "ApparentPower,1250.5,VA,\r\n"
                                               "ReactivePower,-750.25,VAR,\r\n"
                                               "PF,0.800000011920929, ,\r\n"
                                               "Impedance,12.5,\xce\xa9,\r\n"
                                               "AH,9.99999997475243E-7,AH,\r\n"
                                               "WH,123456792,WH,\r\n"
                                               "Time,3600,S,\r\n"
                                               "Sampling points\r\n"
                                               "N,Voltage(V),,Current(A)\r\n"
                                               "0,0.999999977648258,,1.5,,\r\n"
                                               "1,-1.99999995529652,,-2,,\r\n"
                                               "2,327.669992676005,,0,,\r\n";
