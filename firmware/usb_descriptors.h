#pragma once

#include <QByteArray>
#include <QString>

// Standard USB descriptors and setup packets.

enum class UsbDescriptorType : quint8 {
    Device = 1,
    Configuration = 2,
    String = 3,
    Interface = 4,
    DfuFunctional = 0x21,
};

// Class requests to interface 0.
constexpr quint8 kClassOut = 0x21;
constexpr quint8 kClassIn = 0xA1;
constexpr quint16 kLanguageEnglishUs = 0x0409;
// What the transports offer for a configuration descriptor and for a string descriptor.
constexpr int kConfigurationBufferSize = 512;
constexpr int kStringBufferSize = 255;

// The 8-byte setup packet: bmRequestType, bRequest, wValue, wIndex, wLength.
QByteArray usbSetupPacket(quint8 requestType, quint8 request, quint16 value, quint16 index,
                          quint16 length);

// The descriptor of interface 0 in the alternate setting; empty when the walk does not find it
// (a length byte below 2 ends it).
QByteArray findInterfaceDescriptor(const QByteArray& configurationDescriptor, quint8 alternate);

// iInterface of interface 0, alternate setting 0, in a configuration descriptor; 0 for none.
int findInterfaceString(const QByteArray& configurationDescriptor);

// The text of a string descriptor, cut to the bytes present; empty for anything else.
QString stringDescriptorText(const QByteArray& descriptor);

// The interface string by way of the configuration descriptor: configuration() gives that
// descriptor, string(index) the string descriptor of an index above 0.
template <typename Configuration, typename String>
QString interfaceStringOf(Configuration&& configuration, String&& string) {
    const int index = findInterfaceString(configuration());
    return index == 0 ? QString() : stringDescriptorText(string(quint8(index)));
}
QByteArray stringDescriptor(const QString& text);
