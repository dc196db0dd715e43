#pragma once

#include <QString>

struct TEnderecoCEP;

// The address a postal code gives, as the patient register writes it in its address box:
// street, ", n. ," for the house number to be typed, district, city and state.
QString EnderecoDoCadastro(const TEnderecoCEP& endereco);
