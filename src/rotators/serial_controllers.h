// The seven serial rotator-controller drivers: each speaks one controller's protocol over
// the base's serial port, 8N1 with RTS on and no handshake at the driver's baud rate.
#pragma once
#include "rotators/controller_generic.h"

// Reply parsers of the drivers, each given one reply without its end marker (the
// AlphaSpid's with everything before its 0x20). True with the position in the driver's
// unit when the reply carries one.
bool ROT_parseYaesuReply(const uint8_t* reply, int length, int& degrees);
bool ROT_parseDcu1Reply(const uint8_t* reply, int length, int& degrees);
bool ROT_parseProsistelReply(const uint8_t* reply, int length, int& degrees);
bool ROT_parseAlphaSpidReply(const uint8_t* reply, int length, int& tenths);
bool ROT_parseM2Reply(const uint8_t* reply, int length, int& tenths);

// Yaesu GS-232 and compatible controllers, 4800 baud.
class CControllersMngYaesu : public CControllersMngGeneric {
public:
    CControllersMngYaesu(int controller, IRotatorHost& host);
    void GoToAzimuth(int angle) override;
    void ReadReplies() override;
    void ManualRotate(const std::string& rotatorName, int direction, int start) override;
    void RequestPosition() override;

protected:
    CControllersMngYaesu(int controller, IRotatorHost& host, int baud);
    int FindReplyEnd(const uint8_t* bytes, int count, int& take) override;
    bool ParseReply(const uint8_t* reply, int length, int& position) override;
    bool TakesAllReplies() const override { return true; }
};

// The K3NG open-design controller: the Yaesu dialect at 9600 baud.
class CControllersMngK3ng : public CControllersMngYaesu {
public:
    CControllersMngK3ng(int controller, IRotatorHost& host);
};

// Hy-Gain DCU-1, 4800 baud; turns by hand in 15-degree steps.
class CControllersMngHygainDcu1 : public CControllersMngGeneric {
public:
    CControllersMngHygainDcu1(int controller, IRotatorHost& host);
    void GoToAzimuth(int angle) override;
    void ReadReplies() override;
    void ManualRotate(const std::string& rotatorName, int direction, int start) override;
    void RequestPosition() override;

protected:
    int FindReplyEnd(const uint8_t* bytes, int count, int& take) override;
    bool ParseReply(const uint8_t* reply, int length, int& position) override;
    void OnPositionReported(int position) override;

private:
    bool m_stepClockwise = false;
    bool m_stepCounterClockwise = false;
    int m_stepTarget = 0;
};

// Prosistel, 9600 baud.
class CControllersMngProsistel : public CControllersMngGeneric {
public:
    CControllersMngProsistel(int controller, IRotatorHost& host);
    void GoToAzimuth(int angle) override;
    void ReadReplies() override;
    void ManualRotate(const std::string& rotatorName, int direction, int start) override;
    void RequestPosition() override;

protected:
    int FindReplyEnd(const uint8_t* bytes, int count, int& take) override;
    bool ParseReply(const uint8_t* reply, int length, int& position) override;
};

// AlphaSpid RAK, 1200 baud, 13-byte binary frames; positions in tenths.
class CControllersMngAlphaSpidRak : public CControllersMngGeneric {
public:
    CControllersMngAlphaSpidRak(int controller, IRotatorHost& host);
    void GoToAzimuth(int angle) override;
    void ReadReplies() override;
    void ManualRotate(const std::string& rotatorName, int direction, int start) override;
    void RequestPosition() override;

protected:
    int FindReplyEnd(const uint8_t* bytes, int count, int& take) override;
    bool ParseReply(const uint8_t* reply, int length, int& position) override;
    int PositionScale() const override { return 10; }
};

// M2/Orion RC-2800PX, 9600 baud; the controller reports on its own, positions in tenths.
class CControllersMngM2Rc2800Px : public CControllersMngGeneric {
public:
    CControllersMngM2Rc2800Px(int controller, IRotatorHost& host);
    void GoToAzimuth(int angle) override;
    void ReadReplies() override;
    void ManualRotate(const std::string& rotatorName, int direction, int start) override;
    void RequestPosition() override;

protected:
    int FindReplyEnd(const uint8_t* bytes, int count, int& take) override;
    bool ParseReply(const uint8_t* reply, int length, int& position) override;
    int PositionScale() const override { return 10; }
    int LinkSeconds() const override { return 5; }
    bool ReplyOverdue() const;
};

// M2/Orion RC-2800P-A: as the RC-2800PX, with a start-up pair after each opening and
// whole-degree go-to values.
class CControllersMngM2Rc2800Pa : public CControllersMngM2Rc2800Px {
public:
    CControllersMngM2Rc2800Pa(int controller, IRotatorHost& host);
    void GoToAzimuth(int angle) override;
    void RequestPosition() override;

protected:
    void OnPortOpenAttempt() override { m_initialised = false; }

private:
    bool m_initialised = false;
};
