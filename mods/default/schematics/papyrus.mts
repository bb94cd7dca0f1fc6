{"size":[1,4,1],"palette":["air","default:papyrus"],"cells":[[0,0,0,0],1,1,1],"yslice_prob":[255,255,255,170]}
