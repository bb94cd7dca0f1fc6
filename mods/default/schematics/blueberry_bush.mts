{"size":[3,2,3],"palette":["air","default:blueberry_bush_leaves","default:blueberry_bush_leaves_with_berries"],"cells":[1,1,1,[0,0,0,0],1,[0,0,0,0],1,[1,255,0,1],1,2,2,1,2,1,2,[0,0,0,0],1,[0,0,0,0]]}
